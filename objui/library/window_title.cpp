// Titles of notebooks and dialogs, built in one 101-byte buffer: what does
// not fit is cut off.
#define QRVN_MODULE "window_title"
#include "window_title.h"

#include <stdlib.h>
#include <string.h>

#include "library_state.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"

namespace {

// Window captions are put together piece by piece in a heap buffer of TITLE_MAX + 1 bytes and then
// set with SetWindowTextA. Both exported functions go the same way: make a Title, check ok(),
// append the parts, set the caption. When the buffer can't be had, they report it and leave the
// caption as it was. TitleSuffix goes in last, so a long name pushes it out first.
class Title {
 public:
  Title() : text_(static_cast<char*>(malloc(TITLE_MAX + 1))) {
    if (text_) text_[0] = 0;
  }
  ~Title() { free(text_); }
  Title(const Title&) = delete;
  Title& operator=(const Title&) = delete;

  bool ok() const { return text_ != nullptr; }
  // Appends at most maxChars characters of the text, as far as room is left.
  Title& add(const char* text, size_t maxChars = TITLE_MAX) {
    // Reads text_ without a test, so ok() must have been checked before the first add. With 97
    // characters in the buffer, 3 more fit and the terminator lands at index 100.
    const size_t used = strlen(text_);
    size_t n = 0;
    while (n < maxChars && n < TITLE_MAX - used && text[n]) ++n;
    memcpy(text_ + used, text, n);
    text_[used + n] = 0;
    return *this;
  }
  const char* text() const { return text_; }

 private:
  char* text_;
};

void reportNoMemory(HWND hwnd) {
  maDisplayMessageID(HostModule, hwnd, MSG_STYLE_ERROR, nullptr, STR_CAPTION_TITLE, STR_MSG_NO_MEMORY, nullptr);
}

}  // namespace

extern "C" void maSetWindowTitle(u32, HWND hwnd, const ObjectRecord* pRecord) {
  QRVN_FUNCTION("MA", "maSetWindowTitle");
  Title title;
  if (!title.ok()) {
    fn.text(1, "ALLOC_ERROR");
    reportNoMemory(hwnd);
    return;
  }
  char name[51];
  if (pRecord && pRecord->pszName) {
    name[0] = 0;
    // strncat needs the empty string set above and takes at most 50 characters, which leaves room
    // for its terminator.
    strncat(name, pRecord->pszName, sizeof name - 1);
  } else {
    maLoadStringInto(HostModule, STR_NO_OBJECT_NAME, name, sizeof name);
  }
  char form[40];
  if (!TitleFormFlag) {
    // The authority form: the text of string 274 before its first ".",
    // without its first character.
    maLoadStringInto(HostModule, STR_AUTHORITY_NOTEBOOK, form, sizeof form);
    if (char* dot = strchr(form, '.')) *dot = 0;
    // An empty text is added as it stands, since form + 1 would point beyond its terminator.
    title.add(form[0] ? form + 1 : form).add(" ").add(name);
    TitleFormFlag = true;
  } else {
    maLoadStringInto(HostModule, STR_SETTINGS, form, sizeof form);
    title.add(name).add(" ").add(form);
  }
  title.add(" - ").add(TitleSuffix);
  SetWindowTextA(hwnd, title.text());
}

extern "C" u32 maSetDialogTitle(HWND hwnd, const char* pszName) {
  QRVN_FUNCTION("MA", "maSetDialogTitle");
  Title title;
  if (!title.ok()) {
    fn.text(1, "ALLOC_ERROR");
    reportNoMemory(hwnd);
    return fn.ret<u32>(0);
  }
  // The title starts from the caption the window has now, so a second call on the same window
  // would append name and suffix to the finished title.
  char caption[TITLE_MAX + 1];
  GetWindowTextA(hwnd, caption, sizeof caption);
  title.add(caption);
  if (pszName) title.add(" ").add(pszName);
  title.add(" - ").add(TitleSuffix);
  SetWindowTextA(hwnd, title.text());
  return fn.ret<u32>(1);
}
