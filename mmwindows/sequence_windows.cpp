// The windows that the sequence editor's services open: its tool palette,
// the member-info dialog, the presentation space and the space's member
// windows. Their commands go to the sequence editor services.
#include <windows.h>

#include <stdlib.h>

#include <palette.h>
#include <qrvnabw.h>
#include <qrvnaew.h>
#include <row_commands.h>
#include <window_exports.h>

#include <qrvn/seq_records.h>

#include "library_state.h"
#include "qrvnapw.h"
#include "runtime.h"
#include "command_dispatch.h"
#include "window_hold.h"
#include "window_procedure.h"

namespace {

// How many presentation-space objects the member windows have freed.
long s_presSpaceObjectsFreed = 0;

const ApKindRules kSequencePalette = {AP_SEQUENCE_PALETTE, true, true};
// The member-info dialog and the object windows ignore WM_GUIDESTROY.
const ApKindRules kMemberInfo = {AP_MEMBER_INFO, false, false};
const ApKindRules kPresentationSpace = {AP_PRESENTATION_SPACE, true, true};
const ApKindRules kPresSpaceObject = {AP_PRES_SPACE_OBJECT, false, true};

enum {
  kPaletteHelp = 2217,
  kPaletteFlags = 4,
  kSpaceHelp = 2272,
  kSpaceExit = 2274,
  kSpaceTitle = 6664,
  kSpaceTitleSize = 40,
};

// ---- the tool palette ----

bool paletteCommand(GuiParms* g) {
  if (g->usNotifyCode != 0 && g->usNotifyCode != 5) return false;
  switch (g->usControlId) {
    case QRVN_SEQ_PALETTE_CUT: aqCopyCutFunc(g, 1); return true;
    case QRVN_SEQ_PALETTE_DELETE: aqDeleteFunc(g); return true;
    case QRVN_SEQ_PALETTE_COPY: aqCopyCutFunc(g, 0); return true;
    case QRVN_SEQ_PALETTE_PASTE: aqPasteFunc(g); return true;
  }
  return false;
}

LRESULT processSequencePalette(GuiParms* g) {
  switch (g->usMsg) {
    case WM_CREATE:
      g->ulHelpContext = kPaletteHelp;
      g->usWindowFlags |= kPaletteFlags;
      g->ulColorIndex = reinterpret_cast<uptr>(CreateSolidBrush(RGB(0, 0, 0)));
      g->ulColor = 0;
      g->hInstance = g_ap.hModule;
      g->sHelpLineId = 0;
      return apDefault(g);
    case WM_INITDIALOG: {
      g->pMmApiInfo = apCreationInfo(g);
      const ApHold hold = apHold(g);
      aqInitToolPalette(g);
      return apResultOf(hold);
    }
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_CLOSE:
      // Closing only hides it: the editor's Tool Palette brings it back.
      ShowWindow(g->hwnd, SW_HIDE);
      return g->lResult;
    case WM_DESTROY:
      if (g->ulColorIndex) DeleteObject(reinterpret_cast<HBRUSH>(g->ulColorIndex));
      g->ulColorIndex = 0;
      return apDefault(g);
    case WM_DRAWITEM:
      return aeDrawButton(g->hwnd, g->wParamFull, g->lParam);
    case WM_COMMAND:
    case WM_SYSCOMMAND: {
      apSplitCommand(g);
      const ApHold hold = apHold(g);
      const bool bHandled = paletteCommand(g);
      if (!hold.lives()) return 0;
      return bHandled ? g->lResult : apDefault(g);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      return g->lResult;
    case WM_GUIHELP:
      return apDefault(g);
  }
  return g->usMsg >= WM_USER ? 0 : apDefault(g);
}

// ---- the member-info dialog ----

LRESULT processMemberInfo(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG: {
      g->pMmApiInfo = apCreationInfo(g);
      GuiCenterWindow(g->hwnd);
      const ApHold hold = apHold(g);
      aqEditMemberInfoDialog(g);
      return apResultOf(hold);
    }
    case WM_CLOSE:
      EndDialog(g->hwnd, 1);
      return 0;
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
  }
  return 0;
}

// ---- the presentation space and its member windows ----

LRESULT processPresentationSpace(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG: {
      g->pMmApiInfo = apCreationInfo(g);
      g->hInstance = g_ap.hModule;
      SetMenu(g->hwnd, LoadMenuA(g_ap.hModule, "PRESENTATIONSPACE"));
      // The placeholder that the services remove is named by the help
      // context.
      g->ulHelpContext = kSpaceHelp;
      const ApHold hold = apHold(g);
      aqInitPresSpace(g);
      if (!hold.lives()) return 1;
      char title[kSpaceTitleSize + 1] = {};
      if (abLoadMRIString(kSpaceTitle, title, sizeof title) == 0) SetWindowTextA(g->hwnd, title);
      return 1;
    }
    case WM_COMMAND: {
      apSplitCommand(g);
      const ApHold hold = apHold(g);
      if (g->usControlId == kSpaceExit && g->usNotifyCode == 0) aqExitPresSpace(g);
      return apResultOf(hold);
    }
    case WM_CLOSE:
      // Closing only hides it: Exit closes it, Position/Size brings it back.
      ShowWindow(g->hwnd, SW_HIDE);
      return 0;
    case WM_DESTROY:
      if (HMENU menu = GetMenu(g->hwnd)) {
        SetMenu(g->hwnd, nullptr);
        DestroyMenu(menu);
      }
      return 0;
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
  }
  return 0;
}

LRESULT processPresSpaceObject(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG:
      g->hInstance = g_ap.hModule;
      aqInitPresSpaceObjects(g);
      return 1;
    case WM_CLOSE:
      ShowWindow(g->hwnd, SW_HIDE);
      return 0;
    case WM_DESTROY:
      // The window owns the placement it was made with.
      if (g->ulCreateParm) {
        free(reinterpret_cast<PresSpaceObject*>(g->ulCreateParm));
        g->ulCreateParm = 0;
        ++s_presSpaceObjectsFreed;
      }
      return 0;
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
  }
  return 0;
}

}  // namespace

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

// Test build (QRVNAPW_test.def): the objects freed so far.
extern "C" long apTestPresSpaceObjectsFreed(void) { return s_presSpaceObjectsFreed; }
