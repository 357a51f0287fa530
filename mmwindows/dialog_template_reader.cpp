/*
 * Reads a dialog template from front to back within its bounds. The first read past the end clears
 * ok_; later reads then give 0 and do not move, so a caller can read a group of fields and test
 * ok() once.
 */
#include "dialog_template_reader.h"

#include <stdint.h>
#include <string.h>

u16 DialogTemplateReader::word() {
  if (!ok_ || end_ - p_ < 2) {
    ok_ = false;
    return 0;
  }
  u16 v;
  memcpy(&v, p_, 2);
  p_ += 2;
  return v;
}

u32 DialogTemplateReader::dword() {
  const u32 low = word();
  const u32 high = word();
  return low | (high << 16);
}

void DialogTemplateReader::text(char (&out)[50]) {
  WCHAR wide[50];
  size_t n = 0;
  for (;;) {
    const u16 c = word();
    if (!ok_ || c == 0) break;
    // Characters past 49 are read but dropped, so the position still ends behind the terminator.
    if (n < 49) wide[n++] = c;
  }
  int len = n ? WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(n), out, 49, nullptr, nullptr) : 0;
  out[len > 0 ? len : 0] = 0;
}

bool DialogTemplateReader::ordinalOrText(u16* pOrdinal, char (&out)[50]) {
  out[0] = 0;
  if (end_ - p_ >= 2 && p_[0] == 0xFF && p_[1] == 0xFF) {
    word();
    *pOrdinal = word();
    return true;
  }
  text(out);
  return false;
}

void DialogTemplateReader::skip(size_t bytes) {
  if (!ok_ || static_cast<size_t>(end_ - p_) < bytes) {
    ok_ = false;
    return;
  }
  p_ += bytes;
}

void DialogTemplateReader::alignDword() {
  const size_t pad = (4 - (reinterpret_cast<uintptr_t>(p_) & 3)) & 3;
  if (static_cast<size_t>(end_ - p_) < pad) {
    p_ = end_;
    return;
  }
  p_ += pad;
}
