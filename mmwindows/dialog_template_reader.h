// Reading a standard dialog template (DLGTEMPLATE and its items) within its
// resource: every read is checked against the template's end, so that a
// short or broken template ends the reading instead of reading beyond it.
#pragma once
#include <windows.h>

#include <qrvn/layout.h>

class DialogTemplateReader {
 public:
  DialogTemplateReader(const u8* p, const u8* end) : p_(p), end_(end) {}

  bool ok() const { return ok_; }
  const u8* at() const { return p_; }

  u16 word();
  u32 dword();
  i16 shortValue() { return static_cast<i16>(word()); }
  // A NUL-terminated UTF-16 string as ANSI, at most 49 characters kept.
  void text(char (&out)[50]);
  // A class or title field: 0xFFFF and an ordinal (*pOrdinal), or a string.
  bool ordinalOrText(u16* pOrdinal, char (&out)[50]);
  void skip(size_t bytes);
  void alignDword();

 private:
  const u8* p_;
  const u8* end_;
  bool ok_ = true;
};
