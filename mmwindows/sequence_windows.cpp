// The sequence windows: the editor, its palette, the member-info dialog,
// the presentation space and its object windows. Their processing answers
// with the default of their kind (the runtime's for the palette, 0 for the
// dialogs) until the sequence handlers take messages over.
#include <windows.h>

#include "qrvnapw.h"
#include "window_procedure.h"

namespace {

const ApKindRules kSequenceEditor = {AP_SEQUENCE_EDITOR, true, true};
const ApKindRules kSequencePalette = {AP_SEQUENCE_PALETTE, true, true};
// The member-info dialog and the object windows ignore WM_GUIDESTROY.
const ApKindRules kMemberInfo = {AP_MEMBER_INFO, false, false};
const ApKindRules kPresentationSpace = {AP_PRESENTATION_SPACE, true, true};
const ApKindRules kPresSpaceObject = {AP_PRES_SPACE_OBJECT, false, true};

LRESULT processSequenceEditor(GuiParms*) { return 0; }
LRESULT processSequencePalette(GuiParms* g) { return apDefault(g); }
LRESULT processMemberInfo(GuiParms*) { return 0; }
LRESULT processPresentationSpace(GuiParms*) { return 0; }
LRESULT processPresSpaceObject(GuiParms*) { return 0; }

}  // namespace

extern "C" LRESULT CALLBACK fnwpSequenceEditor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kSequenceEditor, processSequenceEditor);
}

extern "C" LRESULT CALLBACK fnwpSequencePalette(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kSequencePalette, processSequencePalette);
}

extern "C" LRESULT CALLBACK fnwpMemberInfoDialog(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kMemberInfo, processMemberInfo);
}

extern "C" LRESULT CALLBACK fnwpPresentationSpace(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kPresentationSpace, processPresentationSpace);
}

extern "C" LRESULT CALLBACK fnwpPresSpaceObjects(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kPresSpaceObject, processPresSpaceObject);
}
