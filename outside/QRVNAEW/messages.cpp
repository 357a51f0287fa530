// Messages by string id of qrvnars, and the busy pointer.
#include <windows.h>

#include <string>

#include "entry_common.h"
#include "qrvnaew.h"
#include <qrvn/qrvnars_text.h>

namespace {
// Shows a message box for a string id and keeps a count of nested busy requests. The first request
// sets the wait cursor and saves the one before it; the release that brings the count back to 0
// restores it.
LONG g_busyDepth = 0;
HCURSOR g_cursorBefore = nullptr;
}  // namespace

extern "C" uint16_t aeShowMessage(GuiParms* pBlock, uint16_t usStringId) {
  dbl::CallLine("aeShowMessage").num(usStringId);
  char text[512];
  // An id without text still gives a box, such as "Message 6067".
  if (!qrvnarsText(usStringId, text, sizeof text)) wsprintfA(text, "Message %u", static_cast<unsigned>(usStringId));
  MessageBoxA(pBlock ? pBlock->hwnd : nullptr, text, "Multimedia", MB_OK | MB_ICONINFORMATION);
  return aeCode("aeShowMessage");
}

extern "C" void aeBusyPointer(uint16_t usOnOff) {
  if (usOnOff == 2) {
    if (g_busyDepth++ == 0) g_cursorBefore = SetCursor(LoadCursor(nullptr, IDC_WAIT));
    dbl::CallLine("aeBusyPointer").text("on").num(static_cast<uint64_t>(g_busyDepth));
    return;
  }
  // An off without an on is logged as unmatched.
  const bool matched = g_busyDepth > 0;
  // The test of matched comes first, so an unmatched off never takes the count below 0.
  if (matched && --g_busyDepth == 0) SetCursor(g_cursorBefore);
  dbl::CallLine("aeBusyPointer").text(matched ? "off" : "off unmatched").num(static_cast<uint64_t>(g_busyDepth));
}

extern "C" int32_t aeBusyDepth(void) { return g_busyDepth; }
