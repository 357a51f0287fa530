// The control panel, its tool palette and the MCI presentation window:
// windows of registered classes built from their templates. Everything
// they do with the presented object is an action of QRVNACW or a service
// of the end-user-interface library, called with the window's block.
#define QRVN_MODULE "control_panel_windows.cpp"
#include <windows.h>

#include <commctrl.h>
#include <qrvnabw.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>

#include "acw_actions.h"
#include "ap_trace.h"
#include "command_dispatch.h"
#include "control_panel_windows.h"
#include "help.h"
#include "mri.h"
#include "object_settings.h"
#include "qrvnapw.h"
#include "runtime.h"
#include "tooltips.h"
#include "window_classes.h"
#include "window_hold.h"
#include "window_procedure.h"

namespace {

// The first flag tells these two from kMciPresent below: with true, WM_GUIDESTROY is not left to
// default processing. apClassWindowProc gets the rules together with the message handler of the
// window.
const ApKindRules kControlPanel = {AP_CONTROL_PANEL, true, true};
const ApKindRules kToolPalette = {AP_TOOL_PALETTE, true, true};
// The MCI presentation window leaves WM_GUIDESTROY to default processing.
const ApKindRules kMciPresent = {AP_MCI_PRESENT, false, true};

// The window ids serve twice: as the id given to the builder and as the help context kept in the
// block, so a changed id also changes the help topic.
enum : u16 {
  kPanelId = 2004,
  kStatusText = 2009,
  kPositionStatus = 2007,
  kToolbarId = 5000,
  kPositionSlider = 1000,
  kMarkingSlider = 2061,
  kToolPaletteId = 2134,
  kMciPresentId = 2507,
};

// The arm positions of the sliders (QRVNACW's scale).
const int kArmMax = 110;
// A page step of four positions is made by the trackbar itself; panelScroll only reports it to the
// actions.
const int kSliderPage = 4;
// Capabilities of the device for which the panel gets its tool palette.
const u32 kEditCapabilities = 0x3009A;
// The window-flags bit of the control panel.
const u16 kPanelWindowFlag = 2;

// ---- the control panel ----

void createSlider(HWND panel, u16 id, DWORD style, int x, int y) {
  // Neither caller passes WS_VISIBLE, so both sliders start hidden and need showing later.
  HWND slider = CreateWindowExA(0, TRACKBAR_CLASSA, "Trackbar Control", WS_CHILD | style, x, y, 200, 25, panel,
                                reinterpret_cast<HMENU>(static_cast<uptr>(id)), g_ap.hModule, nullptr);
  if (!slider) return;
  // The range comes first because the trackbar holds position and selection within it. MAKELPARAM
  // puts the minimum 0 in the low word and the maximum 110 in the high word.
  SendMessageA(slider, TBM_SETRANGE, TRUE, MAKELPARAM(0, kArmMax));
  SendMessageA(slider, TBM_SETPAGESIZE, 0, kSliderPage);
  // An empty selection from 0 to 0. The trackbar honours it because both callers give
  // TBS_ENABLESELRANGE; the redraw is left to the TBM_SETPOS that follows.
  SendMessageA(slider, TBM_SETSEL, FALSE, MAKELPARAM(0, 0));
  SendMessageA(slider, TBM_SETPOS, TRUE, 0);
}

// A toolbar without buttons; it takes no room of the panel.
void createToolbar(HWND panel) {
  // Without the three CCS styles the toolbar would size and place itself along the top edge of the
  // panel, whatever size is given here.
  CreateWindowExA(0, TOOLBARCLASSNAMEA, nullptr,
                  WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NOPARENTALIGN | CCS_NODIVIDER, 0, 0, 0, 0, panel,
                  reinterpret_cast<HMENU>(static_cast<uptr>(kToolbarId)), g_ap.hModule, nullptr);
}

// Puts the menu of the module that apMri returns in place of the one the builder loaded. When the
// module or the menu is missing, the panel keeps the menu it has.
void replaceMenu(HWND panel) {
  HMODULE mri = apMri();
  HMENU menu = mri ? LoadMenuA(mri, "CONTROLPANEL") : nullptr;
  if (!menu) return;
  // SetMenu does not destroy the menu it replaces, so the old handle is fetched first and
  // destroyed once it is detached.
  HMENU old = GetMenu(panel);
  SetMenu(panel, menu);
  if (old) DestroyMenu(old);
}

// The start of the panel: the actions prepare the object, and an object
// whose device can edit gets the tool palette. A failure box of an action
// may see the panel closed; the busy pointer goes off all the same.
void startPanel(GuiParms* g) {
  aeBusyPointer(2);
  const ApHold hold = apHold(g);
  // The action runs first and the hold is asked after it: g may be read again only while the
  // window lives. The same order returns below, around acPrepareForProcess.
  if (acInitializeCtlPanel(g) == 0 && hold.lives()) {
    HWND palette = nullptr;
    MmApiInfo* info = apCreationInfo(g);
    // One bit of the mask is enough: capabilities of 0x10 give 0x10 and a palette, while 0x4 gives
    // 0 and none. An object without device information gets no palette either.
    if (info && info->pMciInfo && (info->pMciInfo->ulCapabilities & kEditCapabilities)) {
      apRegisterClass(AP_CLASS_TOOLPAL_WIN);
      // The builder takes WS_VISIBLE off, so the palette stays hidden until acPrepareForProcess
      // has answered 0. It is not remembered here; its own WM_ACTIVATE does that.
      palette = GuiCreateWindowFromDialog(g_ap.hModule, "TOOLPAL_WIN", g->hwnd, kToolPaletteId, g->ulCreateParm);
    }
    if (hold.lives() && acPrepareForProcess(g) == 0 && palette && IsWindow(palette)) {
      ShowWindow(palette, SW_SHOWNORMAL);
      UpdateWindow(palette);
      SetFocus(palette);
    }
  }
  aeBusyPointer(1);
}

// Runs on WM_INITDIALOG, when the template's controls exist. The order matters: the common control
// classes before the toolbar and sliders, and the object in the block and all controls in place
// before startPanel calls the actions. Failed tooltips are only traced.
LRESULT initialisePanel(GuiParms* g) {
  AP_FUNCTION("apInitializeControlPanel");
  replaceMenu(g->hwnd);
  InitCommonControls();
  g->pMmApiInfo = apCreationInfo(g);
  createToolbar(g->hwnd);
  createSlider(g->hwnd, kPositionSlider, TBS_AUTOTICKS | TBS_TOP | TBS_ENABLESELRANGE, 50, 7);
  createSlider(g->hwnd, kMarkingSlider, TBS_ENABLESELRANGE, 50, 40);
  if (!apCreateTooltips(g->hwnd, AP_TIPS_PANEL_FIRST, AP_TIPS_PANEL_LAST)) fn.text(1, "CreateTooltip failure");
  // startPanel may see the window closed, so the result is asked of the hold and not read from g.
  const ApHold hold = apHold(g);
  startPanel(g);
  return apResultOf(hold);
}

// These ids go to acProcessControlActions, which gets the id as an argument. Those of isPanelEdit
// go to an action that gets the block alone, where apDispatchCommand has already put the id.
bool isTransport(u16 id) {
  switch (id) {
    case 2015: case 2017: case 2018: case 2020: case 2022: case 2023: case 2024: case 2025:
      return true;
  }
  return false;
}

bool isPanelEdit(u16 id) {
  switch (id) {
    case 2093: case 2094: case 2098: case 2102: case 2103: case 2104: case 2105: case 2111:
    case 2114: case 2115: case 2119: case 2121: case 2122: case 2123: case 2124: case 2125:
      return true;
  }
  return false;
}

// The handler that apDispatchCommand runs. False means that no action ran, and the command then
// goes on to default processing. After an action the function returns without reading g, because
// the action may have ended the window.
bool panelCommand(GuiParms* g, u16 id) {
  if (isTransport(id)) {
    acProcessControlActions(g, id);
    return true;
  }
  if (isPanelEdit(id)) {
    acEditControlActions(g);
    return true;
  }
  // Commands 2011 and 2014 open help for the last main window, 2013 for the panel itself with its
  // own context.
  HWND mainWindow = apLast(AP_MAIN_WINDOW);
  switch (id) {
    case 2063: case 2100: acChangeTimeFormatActions(g, id); break;
    case 2067: acShowGranularityWindow(g); break;
    case 2086: apCreatePropsheetAudio(g->pMmApiInfo, 0); break;
    case 2095: apCreatePropsheetVideo(g->pMmApiInfo, 0); break;
    case 2120: acSaveActions(g, 0); break;
    case 2116: acShowScaleWindow(g); break;
    case 2113: aeToggleToolPalette(g); break;
    case 2126: acCreateThumbnail(g); break;
    case 2607: aiShowInstructions(g); break;
    case 2011: OvWinHelp(mainWindow, g_apHelpFile, HELP_FINDER, 0); break;
    case 2013: OvWinHelp(g->hwnd, g_apHelpFile, HELP_CONTEXT, kPanelId); break;
    case 2014: OvWinHelp(mainWindow, g_apHelpFile, HELP_HELPONHELP, 2000); break;
    case 2005: acVolumeCtlChangeActions(g); break;
    default: return false;
  }
  return true;
}

// A scroll of either slider. A step of one arm position is made here on the
// position slider, within 0..110, and reported to the actions as a step the
// other way round, as the actions expect.
LRESULT panelScroll(GuiParms* g) {
  apTakeScroll(g);
  if (g->usNotifyCode == TB_LINEUP || g->usNotifyCode == TB_LINEDOWN) {
    HWND slider = GetDlgItem(g->hwnd, kPositionSlider);
    const LRESULT pos = SendMessageA(slider, TBM_GETPOS, 0, 0);
    const bool bUp = g->usNotifyCode == TB_LINEUP;
    // At either end nothing moves and no action is told. From 5, TB_LINEUP sets the slider to 4
    // and goes on as TB_LINEDOWN; at 0 it returns here, as TB_LINEDOWN does at 110.
    if (bUp ? pos <= 0 : pos >= kArmMax) return g->lResult;
    SendMessageA(slider, TBM_SETPOS, TRUE, bUp ? pos - 1 : pos + 1);
    g->usNotifyCode = bUp ? TB_LINEDOWN : TB_LINEUP;
  }
  const ApHold hold = apHold(g);
  // The codes up to TB_THUMBPOSITION are the line and page steps and the release of the thumb. Of
  // the higher ones only TB_THUMBTRACK has an action; TB_TOP, TB_BOTTOM and TB_ENDTRACK just
  // return the result.
  if (g->usNotifyCode <= TB_THUMBPOSITION) {
    acChangePositionActions(g);
    return hold.lives() ? apDefault(g) : 0;
  }
  if (g->usNotifyCode == TB_THUMBTRACK) acTrackSliderActions(g);
  return apResultOf(hold);
}

// Setting the status text to itself makes that control draw again. The buffer holds 50 characters
// and the terminator, so a longer text is cut to 50 by this.
void paintPanel(GuiParms* g) {
  char text[51] = "";
  HWND status = GetDlgItem(g->hwnd, kPositionStatus);
  if (status) {
    GetWindowTextA(status, text, sizeof text);
    SetWindowTextA(status, text);
  }
  const MmApiInfo* info = g->pMmApiInfo;
  apPaintIconic(g, info && info->pObjectInfo ? info->pObjectInfo->usObjectKind : -1);
}

// False when a link of the chain is null. WM_SETFOCUS is then answered with 0, and the dialog
// default does not pass the focus on to a control.
bool positionControlShown(const GuiParms* g) {
  const MmApiInfo* info = g->pMmApiInfo;
  return info && info->pControlPanelInfo && info->pControlPanelInfo->ulPositionControl;
}

// Messages with a case of their own are answered in the switch. What is left goes to the actions
// at the end, split at WM_USER. Where an action may close the panel, a hold is taken before the
// call and g is not touched once the window is gone.
LRESULT processControlPanel(GuiParms* g) {
  switch (g->usMsg) {
    // A zero answer would make CreateWindowExA fail.
    case WM_NCCREATE:
      return 1;
    case WM_CREATE:
    // A loss of focus sets the block up again as at creation: help context 2004, no help line, and
    // this panel remembered as the last one.
    case WM_KILLFOCUS:
      apInitialiseBlock(g, kPanelId, g_ap.hModule);
      g->usWindowFlags |= kPanelWindowFlag;
      apRemember(AP_CONTROL_PANEL, g->hwnd);
      return apDefault(g);
    case WM_INITDIALOG:
      return initialisePanel(g);
    case WM_SIZE:
      aeLayoutPanel(g);
      return g->lResult;
    case WM_SHOWWINDOW:
      aeLayoutPanel(g);
      // Hidden by the host or by remote control, the panel closes; hidden
      // with its owner (minimised or closing), it only waits.
      if (!g->wParamFull && g->lParam == 0) PostMessageA(g->hwnd, WM_CLOSE, 0, 0);
      return apDefault(g);
    case WM_ACTIVATE: {
      const ApHold hold = apHold(g);
      if (LOWORD(g->wParamFull) != WA_INACTIVE) {
        apRemember(AP_CONTROL_PANEL, g->hwnd);
        acControlPanelActivateActions(g);
      }
      if (!hold.lives()) return 0;
      SetDlgItemTextA(g->hwnd, kStatusText, "");
      return apDefault(g);
    }
    case WM_SETFOCUS:
      return positionControlShown(g) ? apDefault(g) : 0;
    case WM_PAINT:
      paintPanel(g);
      return 0;
    case WM_CLOSE: {
      // A close that comes while the panel's close asks its question is
      // refused: the one that asks runs to its end.
      if (qrvn::CloseQuestion::asking(g->hwnd)) return 0;
      // Default processing is not run: whether the panel ends is up to acTerminateProcess, and
      // this case destroys nothing itself.
      const ApHold hold = apHold(g);
      acTerminateProcess(g);
      return apResultOf(hold);
    }
    case WM_DESTROY: {
      if (g->pMmApiInfo) abPanelDestroyed(g->pMmApiInfo);
      // Windows destroys a menu still attached to a window that ends. It is therefore detached
      // first and then destroyed here, so that it goes only once.
      HMENU menu = GetMenu(g->hwnd);
      SetMenu(g->hwnd, nullptr);
      if (menu) DestroyMenu(menu);
      return apDefault(g);
    }
    case WM_TIMER: {
      const ApHold hold = apHold(g);
      acHandleTimerEvents(g);
      return apResultOf(hold);
    }
    case WM_DRAWITEM:
      return aeDrawButton(g->hwnd, g->wParamFull, g->lParam);
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      apTakeCommand(g);
      // A system command such as SC_CLOSE has no case in panelCommand, so it comes back as not
      // handled and default processing carries it out.
      return apCommandResult(g, apDispatchCommand(g, g->usControlId, panelCommand));
    case WM_HSCROLL:
      return panelScroll(g);
    case WM_VSCROLL:
      apTakeScroll(g);
      // Id 0 matches nothing in panelCommand, so no action runs; the result field is returned
      // without default processing.
      return apDispatchedResult(g, apDispatchCommand(g, 0, panelCommand));
    // Listed so that these messages go straight to default processing and not to
    // acProcessMciMessage below.
    case WM_SETCURSOR:
    case WM_MENUSELECT:
    case WM_CHAR:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_ERASEBKGND:
      return apDefault(g);
  }
  const ApHold hold = apHold(g);
  // WM_GUIHELP is kept out of the private messages so that it can reach default processing, which
  // opens the help. MM_MCINOTIFY lies below WM_USER and so goes to acProcessMciMessage.
  if (g->usMsg >= WM_USER && g->usMsg != WM_GUIHELP) {
    acProcessDynamicWindowingMsg(g);
    return apResultOf(hold);
  }
  acProcessMciMessage(g);
  if (!hold.lives()) return 0;
  // A result other than 0 means that the action took the message, and the window answers 0. Only a
  // zero result leads to default processing.
  return g->lResult ? 0 : apDefault(g);
}

// ---- the tool palette ----

bool paletteCommand(GuiParms* g, u16 id) {
  if (id == 2180) {
    acShowScaleWindow(g);
    return true;
  }
  if ((id >= 2135 && id <= 2143) || id == 2179 || id == 2181 || id == 2182) {
    acEditControlActions(g);
    return true;
  }
  return false;
}

LRESULT initialisePalette(GuiParms* g) {
  AP_FUNCTION("apInitializeToolPalette");
  g->pMmApiInfo = apCreationInfo(g);
  if (!apCreateTooltips(g->hwnd, AP_TIPS_PALETTE_FIRST, AP_TIPS_PALETTE_LAST))
    fn.text(1, "CreateTooltip for ToolPalette failure");
  const ApHold hold = apHold(g);
  aePrepareToolPalette(g);
  return apResultOf(hold);
}

LRESULT processToolPalette(GuiParms* g) {
  switch (g->usMsg) {
    case WM_CREATE:
      apInitialiseBlock(g, kToolPaletteId, g_ap.hModule);
      return apDefault(g);
    case WM_INITDIALOG:
      return initialisePalette(g);
    case WM_ACTIVATE:
      if (LOWORD(g->wParamFull) != WA_INACTIVE) apRemember(AP_TOOL_PALETTE, g->hwnd);
      return apDefault(g);
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_CLOSE: {
      // paletteCommand has nothing for IDCANCEL, so the dispatch runs no action. The palette is
      // then hidden, not destroyed, and keeps its block for the next showing.
      const ApDispatch d = apDispatchCommand(g, IDCANCEL, paletteCommand);
      if (d == AP_WINDOW_ENDED) return 0;
      ShowWindow(g->hwnd, SW_HIDE);
      return g->lResult;
    }
    case WM_DRAWITEM:
      return aeDrawButton(g->hwnd, g->wParamFull, g->lParam);
    case WM_COMMAND:
    case WM_SYSCOMMAND:
      apTakeCommand(g);
      return apCommandResult(g, apDispatchCommand(g, g->usControlId, paletteCommand));
    case WM_HSCROLL:
    case WM_VSCROLL:
      apTakeScroll(g);
      return apDispatchedResult(g, apDispatchCommand(g, 0, paletteCommand));
  }
  // Unlike the panel, the palette passes private messages to no action and answers them with 0.
  return g->usMsg >= WM_USER && g->usMsg != WM_GUIHELP ? 0 : apDefault(g);
}

// ---- the MCI presentation window ----

LRESULT processMciPresent(GuiParms* g) {
  switch (g->usMsg) {
    case WM_CREATE:
      g->ulHelpContext = kMciPresentId;
      g->ulColorIndex = static_cast<uptr>(GetClassLongPtrA(g->hwnd, GCLP_HBRBACKGROUND));
      return apDefault(g);
    case WM_PAINT:
      apValidatePaint(g);
      return 0;
    case WM_COMMAND:
      g->usControlId = LOWORD(g->wParamFull);
      g->usNotifyCode = HIWORD(g->lParam);
      return apDefault(g);
    case WM_CLOSE:
      if (HWND presentation = apLast(AP_SEQUENCE_PRESENTATION)) ShowWindow(presentation, SW_HIDE);
      return 0;
  }
  return apDefault(g);
}

}  // namespace

// While a window is remembered it is shown again as it is, and pInfo is not used. A new one comes
// from the builder hidden, hence the ShowWindow before the return.
HWND apCreateMciPresentWindow(MmApiInfo* pInfo) {
  AP_FUNCTION("apCreateMciPresentWindow");
  if (HWND existing = apLast(AP_MCI_PRESENT)) {
    ShowWindow(existing, SW_SHOWNORMAL);
    return existing;
  }
  apRegisterClass(AP_CLASS_MCI_PRESENT1);
  HWND hwnd = GuiCreateWindowFromDialog(g_ap.hModule, "MCI_PRESENT1", nullptr, kMciPresentId,
                                        reinterpret_cast<uptr>(pInfo));
  if (hwnd) ShowWindow(hwnd, SW_SHOWNORMAL);
  return hwnd;
}

// The three window procedures hold no logic: each joins its rules and its handler in
// apClassWindowProc.
extern "C" LRESULT CALLBACK fnwpCONTROLPANEL(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kControlPanel, processControlPanel);
}

extern "C" LRESULT CALLBACK fnwpTOOLPAL_WIN(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kToolPalette, processToolPalette);
}

extern "C" LRESULT CALLBACK fnwpMCI_PRESENT1(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apClassWindowProc(hwnd, msg, wParam, lParam, kMciPresent, processMciPresent);
}
