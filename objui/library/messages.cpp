// Message boxes: texts of the host's module, with an insert, or of return
// codes; captions name the object (or the product) and the action.
#define QRVN_MODULE "messages"
#include "messages.h"

#include <stdlib.h>
#include <string.h>

#include "library_state.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "qrvnaiw.h"
#include "qrvnbdw.h"
#include "strings.h"

namespace {

constexpr u32 kCodeTextSize = 512;

// Joins up to three texts into one malloc'd text; null without memory.
char* joined(const char* a, const char* b, const char* c) {
  const size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
  char* text = static_cast<char*>(malloc(la + lb + lc + 1));
  if (!text) return nullptr;
  memcpy(text, a, la);
  memcpy(text + la, b, lb);
  memcpy(text + la + lb, c, lc + 1);
  return text;
}

}  // namespace

extern "C" u16 maDisplayMessageText(HINSTANCE, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                                    u32 ulCaptionId, const char* pszText) {
  QRVN_FUNCTION("MA", "maDisplayMessageText");
  // A box over a window that is gone would be nobody's: it is not shown.
  if (maOwnerGone(hwndOwner)) return fn.ret<u16>(0);
  char product[256];
  char caption[256];
  if (!pszObjectName) maLoadStringInto(HostModule, STR_CAPTION_PRODUCT, product, sizeof product);
  maLoadStringInto(HostModule, ulCaptionId, caption, sizeof caption);
  char* title = joined(pszObjectName ? pszObjectName : product, " - ", caption);
  if (!title) {
    fn.text(1, "ALLOC_ERROR");
    return fn.ret<u16>(0);
  }
  // A box whose owner went away while it was up was taken down with it: it
  // counts as not answered.
  const u16 shown = bdMessageBox(hwndOwner, title, pszText ? pszText : "", usStyle);
  const u16 answer = maOwnerGone(hwndOwner) ? 0 : shown;
  free(title);
  return fn.ret(answer);
}

extern "C" u16 maDisplayMessageID(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                                  u32 ulCaptionId, u32 ulMessageId, const char* pszInsert) {
  QRVN_FUNCTION("MA", "maDisplayMessageID");
  char message[256];
  if (!maLoadStringInto(hModule, ulMessageId, message, sizeof message)) {
    fn.value(1, "L0AD_STRING_ERROR", ulMessageId);
    return fn.ret<u16>(0);
  }
  // The insert takes the place of the first "%s", copied as it stands: the
  // message is never used as a format, so neither the host's text nor the
  // insert can make it read arguments that are not there.
  char* placeholder = pszInsert ? strstr(message, "%s") : nullptr;
  char* text = nullptr;
  if (placeholder) {
    *placeholder = 0;
    text = joined(message, pszInsert, placeholder + 2);
  } else {
    text = joined(message, "", "");
  }
  if (!text) {
    fn.text(2, "ALLOC_ERROR");
    return fn.ret<u16>(0);
  }
  const u16 answer = maDisplayMessageText(hModule, hwndOwner, usStyle, pszObjectName, ulCaptionId, text);
  free(text);
  return fn.ret(answer);
}

extern "C" u16 maDisplayKDXMessage(HINSTANCE hModule, HWND hwndOwner, u16 usStyle, const char* pszObjectName,
                                   u32 ulCaptionId, u32 ulReturnCode) {
  QRVN_FUNCTION("MA", "maDisplayKDXMessage");
  fn.value(1, "return code", ulReturnCode);
  char* text = static_cast<char*>(malloc(kCodeTextSize));
  if (!text) {
    fn.text(2, "ALLOC_ERROR");
    return fn.ret<u16>(0);
  }
  text[0] = 0;
  u16 answer = 0;
  if (aiRtvReturnCodeText(1, ulReturnCode, kCodeTextSize, text) != 0) {
    text[kCodeTextSize - 1] = 0;
    if (text[0]) answer = maDisplayMessageText(hModule, hwndOwner, usStyle, pszObjectName, ulCaptionId, text);
  }
  free(text);
  return fn.ret(answer);
}
