/*
 * Plays the part of the help viewer, so that a help call ends as an entry in a list. create()
 * registers the window class and makes one window of it; the window's procedure then checks each
 * WM_COPYDATA block, decodes it and appends the call to the single shared catcher. Tests read that
 * list through calls() and empty it with clear().
 */
#include "help_catcher.h"

#include <stdint.h>
#include <string.h>

namespace qrvnui {

namespace {

// The block WinHelpA sends: its size, the command, the data, and the
// offsets of the file name and of further data within the block.
#pragma pack(push, 1)
struct HelpBlock {
  uint16_t usSize;
  uint16_t usCommand;
  int32_t lData;
  int32_t lReserved;
  uint16_t usFileOffset;
  uint16_t usDataOffset;
};
#pragma pack(pop)
static_assert(sizeof(HelpBlock) == 16, "help block");
constexpr ULONG_PTR kHelpCopyDataId = 0xA1DE505;

}  // namespace

HelpCatcher& HelpCatcher::instance() {
  static HelpCatcher catcher;
  return catcher;
}

bool HelpCatcher::create() {
  if (hwnd_) return true;
  WNDCLASSA wc = {};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "MS_WINHELP";
  RegisterClassA(&wc);
  hwnd_ = CreateWindowA("MS_WINHELP", "Help catcher", 0, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
  return hwnd_ != nullptr;
}

LRESULT CALLBACK HelpCatcher::windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg != WM_COPYDATA) return DefWindowProcA(hwnd, msg, wParam, lParam);
  const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
  if (!cds || cds->dwData != kHelpCopyDataId || cds->cbData < sizeof(HelpBlock)) return FALSE;
  const auto* block = static_cast<const char*>(cds->lpData);
  HelpBlock head;
  memcpy(&head, block, sizeof head);
  HelpCall call;
  call.hwndFrom = reinterpret_cast<HWND>(wParam);
  call.command = head.usCommand;
  call.data = static_cast<unsigned long>(head.lData);
  // Offset 0 means that the call names no file. The search for the terminator stops at the block's
  // end: with 40 bytes and offset 16, at most 24 characters are taken.
  if (head.usFileOffset && head.usFileOffset < cds->cbData)
    call.file.assign(block + head.usFileOffset, strnlen(block + head.usFileOffset, cds->cbData - head.usFileOffset));
  instance().calls_.push_back(call);
  return TRUE;
}

}  // namespace qrvnui
