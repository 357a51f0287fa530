// The frame that the object dialogs share.
#define QRVN_MODULE "dialog_frame"
#include "dialog_frame.h"

#include <stdlib.h>

#include "conversation_list.h"
#include "help.h"
#include "library_state.h"
#include "type_tables.h"
#include "qrvn/trace.h"

namespace {

// Ties a block to a dialog through the window's user data and also records it in g_dialogBlocks,
// so both have to be kept in step. maNewDialogBlock makes the tie, maDialogBlock refreshes it with
// a message's parameters, and maFreeDialogBlock undoes it. ExportFrame sets the shared state
// around a dialog, and the rest are small help and control routines.
qrvn::StateRecord g_dialogBlocks;

}  // namespace

qrvn::StateRecord& maDialogBlocks() { return g_dialogBlocks; }

SettingsViewBlock* maNewDialogBlock(HWND hwndDialog, void* pContext, void* pData) {
  auto* block = static_cast<SettingsViewBlock*>(calloc(1, sizeof(SettingsViewBlock)));
  if (!block) return nullptr;
  // Recorded before the window learns of it, so a failure here needs no more than the free.
  if (!g_dialogBlocks.enter(block)) {
    free(block);
    return nullptr;
  }
  block->pContext = pContext;
  block->pData = pData;
  block->hwndTop = hwndDialog;
  block->hwndCurrent = hwndDialog;
  SetWindowLongPtrA(hwndDialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(block));
  return block;
}

SettingsViewBlock* maBlockOfDialog(HWND hwndDialog) {
  return reinterpret_cast<SettingsViewBlock*>(GetWindowLongPtrA(hwndDialog, GWLP_USERDATA));
}

SettingsViewBlock* maDialogBlock(HWND hwndDialog, WPARAM wParam, LPARAM lParam) {
  SettingsViewBlock* block = maBlockOfDialog(hwndDialog);
  if (!block) return nullptr;
  // Overwritten by each message that comes through here, so a handler that causes another message
  // may find other values afterwards.
  block->wParam = wParam;
  block->lParam = lParam;
  block->ulControlId = LOWORD(wParam);
  block->ulNotifyCode = HIWORD(wParam);
  return block;
}

void maFreeDialogBlock(HWND hwndDialog) {
  // Fetches the pointer and clears it in one call, so that later messages find no block. pContext
  // and pData are left to their owner.
  auto* block = reinterpret_cast<SettingsViewBlock*>(SetWindowLongPtrA(hwndDialog, GWLP_USERDATA, 0));
  g_dialogBlocks.release(block);
  free(block);
}

void maAddContextHelp(HWND hwndDialog) {
  SetWindowLongPtrA(hwndDialog, GWL_EXSTYLE, GetWindowLongPtrA(hwndDialog, GWL_EXSTYLE) | WS_EX_CONTEXTHELP);
}

// BN_CLICKED is 0, so a command from the keyboard, such as Enter for IDOK, counts as a click too.
bool maIsClick(WPARAM wParam) { return HIWORD(wParam) == BN_CLICKED || HIWORD(wParam) == BN_DOUBLECLICKED; }

void maDialogHelp(HWND hwndDialog, u32 ulContextId) { maShowHelp(hwndDialog, HELP_FILE, HELP_CONTEXT, ulContextId); }

void maControlHelp(HWND hwndDialog, LPARAM lParam, const int* piListed, size_t count) {
  const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
  // Stays 0 for a menu item, for missing information and for a control that is not listed.
  int popup = 0;
  if (info && info->iContextType == HELPINFO_WINDOW)
    for (size_t i = 0; i < count; ++i)
      if (piListed[i] == info->iCtrlId) popup = piListed[i];
  maShowHelp(hwndDialog, HELP_FILE, HELP_CONTEXTPOPUP, static_cast<ULONG_PTR>(popup));
}

void maControlText(HWND hwndDialog, int iControlId, char* pszText, int iMax) {
  // Leaves an empty string if the control has no text or does not exist.
  pszText[0] = 0;
  GetDlgItemTextA(hwndDialog, iControlId, pszText, iMax + 1);
}

ExportFrame::ExportFrame(HINSTANCE hModule, u32 ulConvId, const char* pszTitleSuffix) {
  // These globals are overwritten, not saved: the destructor frees the object information and
  // leaves the other values in place.
  HostModule = hModule;
  CurrentConversation = ulConvId;
  maSetTitleSuffix(pszTitleSuffix);
  DialogResult = 0;
  maSetConversationList(nullptr, 0, 0, 0);
  maLoadObjectInfo(hModule);
}

ExportFrame::~ExportFrame() { maFreeObjectInfo(); }
