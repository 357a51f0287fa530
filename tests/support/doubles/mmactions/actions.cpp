// A double of the multimedia actions (QRVNACW) as the multimedia windows
// call them: each call is logged with the block's control id and notify
// code (and its own argument where it has one) and answers its scripted
// code, else 0. Like the real initialisation, acInitializeCtlPanel puts
// the creation parameter into the block's MmApiInfo; the MCI messages that
// every window passes on are answered without being logged. Like the real
// close, acTerminateProcess hands the block's object back (logged as
// "acHandBack") and leaves the window to its host.
//
// Like the real ones, the actions that start the media dialogs fill them,
// so that a dialog shows what a user sees: the image dimensions show the
// object's stored image size and its display size, the record mode offers
// Overwrite, and the slider increment lists half a second and no
// increment, the latter marked (the real list of a twenty-second object).
//
// A test may have the next call of an action run a modal loop before it
// answers, as the real actions' questions and dialogs do: a message box, or
// the slider-increment dialog of the multimedia windows, owned by the
// block's window. After the loop the action touches nothing it held.
#include <windows.h>
#include <stdio.h>

#include <map>
#include <string>

#include <call_log.h>
#include <qrvn/mm_records.h>
#include <qrvn/modal_guard.h>

namespace {

enum ModalKind : uint32_t { kNoLoop = 0, kMessageBox = 1, kGranularityDialog = 2 };
std::map<std::string, uint32_t> g_modal;

void runModal(const char* call, HWND owner, MmApiInfo* info) {
  auto it = g_modal.find(call);
  if (it == g_modal.end()) return;
  const uint32_t kind = it->second;
  g_modal.erase(it);
  if (kind == kMessageBox) MessageBoxA(owner, call, "Multimedia", MB_OKCANCEL);
  if (kind == kGranularityDialog) {
    FARPROC create = GetProcAddress(GetModuleHandleA("QRVNAPW.DLL"), "apCreateGranularity");
    if (create) reinterpret_cast<void (*)(MmApiInfo*, HWND)>(create)(info, owner);
  }
}

uint16_t logged(const char* call, GuiParms* g) {
  { dbl::CallLine(call).num(g ? g->usControlId : 0).num(g ? g->usNotifyCode : 0); }
  if (g) runModal(call, g->hwnd, g->pMmApiInfo);
  return dbl::answer(call, 0);
}

uint16_t loggedWith(const char* call, GuiParms* g, uint32_t argument) {
  { dbl::CallLine(call).num(g ? g->usControlId : 0).num(g ? g->usNotifyCode : 0).num(argument); }
  if (g) runModal(call, g->hwnd, g->pMmApiInfo);
  return dbl::answer(call, 0);
}

GuiParms* panelBlock(HWND hwnd) { return reinterpret_cast<GuiParms*>(GetWindowLongPtrA(hwnd, QRVN_GUI_PARMS_INDEX)); }

// The close: its question (the loop, when one is asked for) is marked on
// the window while it is up; the object goes back only when the panel
// still holds it afterwards.
uint16_t terminate(GuiParms* g) {
  { dbl::CallLine("acTerminateProcess").num(g ? g->usControlId : 0).num(g ? g->usNotifyCode : 0); }
  if (!g) return 0;
  const qrvn::ModalHold<GuiParms> hold(g->hwnd, panelBlock);
  {
    const qrvn::CloseQuestion question(g->hwnd);
    runModal("acTerminateProcess", g->hwnd, g->pMmApiInfo);
  }
  if (GuiParms* after = hold.get()) {
    if (after->pMmApiInfo) {
      after->pMmApiInfo = nullptr;
      dbl::CallLine("acHandBack");
    }
  }
  return dbl::answer("acTerminateProcess", 0);
}

const MmApiInfo* objectOf(const GuiParms* g) { return reinterpret_cast<const MmApiInfo*>(g->ulCreateParm); }

void fillScaleImage(GuiParms* g) {
  const MmApiInfo* info = g ? objectOf(g) : nullptr;
  const ImageInfo* image = info ? info->pImageInfo : nullptr;
  if (!image) return;
  char text[64];
  snprintf(text, sizeof text, "%ld x %ld", static_cast<long>(image->lImageWidth),
           static_cast<long>(image->lImageHeight));
  SetDlgItemTextA(g->hwnd, 2630, text);
  snprintf(text, sizeof text, " %ld", static_cast<long>(image->lDisplayWidth));
  SetDlgItemTextA(g->hwnd, 2633, text);
  snprintf(text, sizeof text, " %ld", static_cast<long>(image->lDisplayHeight));
  SetDlgItemTextA(g->hwnd, 2634, text);
}

void fillGranularity(GuiParms* g, uint16_t usStep) {
  if (!g || usStep != 1) return;
  HWND list = GetDlgItem(g->hwnd, 2071);
  for (const char* entry : {"0.5 seconds", "None"})
    SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
  SendMessageA(list, LB_SETCURSEL, 1, 0);
}

// The busy pointers of the end-user-interface services that are on now.
uint64_t busyDepth() {
  auto depth = reinterpret_cast<int32_t (*)()>(GetProcAddress(GetModuleHandleA("QRVNAEW.DLL"), "aeBusyDepth"));
  return depth ? static_cast<uint64_t>(depth()) : 0;
}

}  // namespace

extern "C" {

// The log says how many busy pointers are on.
uint16_t acInitializeCtlPanel(GuiParms* g) {
  if (g) g->pMmApiInfo = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  { dbl::CallLine("acInitializeCtlPanel").num(busyDepth()); }
  return dbl::answer("acInitializeCtlPanel", 0);
}

// The log says whether the tool palette exists yet and is shown, and how
// many busy pointers are on.
uint16_t acPrepareForProcess(GuiParms* g) {
  HWND palette = g ? GetDlgItem(g->hwnd, 2134) : nullptr;
  const bool bShown = palette && (GetWindowLongPtrA(palette, GWL_STYLE) & WS_VISIBLE);
  { dbl::CallLine("acPrepareForProcess").text(!palette ? "no-palette" : bShown ? "shown" : "hidden").num(busyDepth()); }
  return dbl::answer("acPrepareForProcess", 0);
}

uint16_t acProcessMciMessage(GuiParms* g) {
  if (g) g->lResult = 0;
  return 0;
}

uint16_t acControlPanelActivateActions(GuiParms* g) { return logged("acControlPanelActivateActions", g); }
uint16_t acTerminateProcess(GuiParms* g) { return terminate(g); }
uint16_t acHandleTimerEvents(GuiParms* g) { return loggedWith("acHandleTimerEvents", g, g ? g->usWParam : 0); }
uint16_t acProcessDynamicWindowingMsg(GuiParms* g) { return loggedWith("acProcessDynamicWindowingMsg", g, g ? g->usMsg : 0); }
uint16_t acProcessControlActions(GuiParms* g, uint32_t ulId) { return loggedWith("acProcessControlActions", g, ulId); }
uint16_t acChangePositionActions(GuiParms* g) { return logged("acChangePositionActions", g); }
uint16_t acTrackSliderActions(GuiParms* g) { return logged("acTrackSliderActions", g); }
uint16_t acChangeTimeFormatActions(GuiParms* g, uint32_t ulFormat) {
  return loggedWith("acChangeTimeFormatActions", g, ulFormat);
}
uint16_t acVolumeCtlChangeActions(GuiParms* g) { return logged("acVolumeCtlChangeActions", g); }
uint16_t acEditControlActions(GuiParms* g) { return logged("acEditControlActions", g); }
uint16_t acSaveActions(GuiParms* g, uint16_t usToFile) { return loggedWith("acSaveActions", g, usToFile); }
uint16_t acCreateThumbnail(GuiParms* g) { return logged("acCreateThumbnail", g); }
uint16_t acShowGranularityWindow(GuiParms* g) { return logged("acShowGranularityWindow", g); }
uint16_t acShowScaleWindow(GuiParms* g) { return logged("acShowScaleWindow", g); }
uint16_t acSetGranularityActions(GuiParms* g, uint16_t usStep) {
  fillGranularity(g, usStep);
  return loggedWith("acSetGranularityActions", g, usStep);
}
uint16_t acInitScaleImageDlg(GuiParms* g) {
  fillScaleImage(g);
  return logged("acInitScaleImageDlg", g);
}
uint16_t acShowScaledImage(GuiParms* g) { return logged("acShowScaledImage", g); }
uint16_t acScaleOriginalImage(GuiParms* g) { return logged("acScaleOriginalImage", g); }
uint16_t acSetDefaultRecordMode(GuiParms* g) {
  if (g) CheckRadioButton(g->hwnd, 2879, 2880, 2880);
  return logged("acSetDefaultRecordMode", g);
}
uint16_t acChangeRecordMode(GuiParms* g) { return logged("acChangeRecordMode", g); }

// The next call of the action runs a modal loop of the kind (1 a message
// box, 2 the slider-increment dialog) before it answers.
void acTestModalDuring(const char* pszCall, uint32_t ulKind) { g_modal[pszCall ? pszCall : ""] = ulKind; }
}
