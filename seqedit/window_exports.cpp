// Exports behind the windows of the sequence editor that open the tool
// palette, the member-info dialog and the presentation space. They are
// kept at their ordinals so that QRVNAPW binds; their windows are not part
// of this library yet, so they leave everything as it is.
#include <windows.h>

#include <qrvn/mm_records.h>

extern "C" {

void aqShowHidePalette(GuiParms*) {}
void aqResizeContainer(GuiParms*) {}
void aqEditMemberInfoDialog(GuiParms*) {}
void aqInitPresSpace(GuiParms*) {}
void aqOptionsMemberInfoDlg(GuiParms*) {}
void aqEditPosSize(GuiParms*) {}
void aqInitPresSpaceObjects(GuiParms*) {}
void aqExitPresSpace(GuiParms*) {}
void aqWindowActivate(GuiParms*) {}
void aqInitToolPalette(GuiParms*) {}

LRESULT CALLBACK aqfnwpPresSpaceObjSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

LRESULT CALLBACK aqfnwpContainerSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}
}
