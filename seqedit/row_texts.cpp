// Text forms of the rows.
#include "row_texts.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvn/qrvnars_text.h>

// Turns stored numbers into the texts of a row's columns and reads the leading number back out of
// such a text. The formatters fetch their suffix or separator through aqString on each call and
// keep nothing between calls. The readers stop where the number ends, so a caller can look at the
// suffix that follows.
void aqString(unsigned id, char* buffer, int size) { qrvnarsText(id, buffer, size); }

char aqFirstChar(unsigned id) {
  char text[16];
  aqString(id, text, sizeof text);
  return text[0];
}

void aqFormatStartRef(i32 lRef, char* text, size_t size) {
  text[0] = 0;
  if (lRef == 0) return;
  char suffix[16];
  aqString(lRef < 0 ? AQ_STR_SUFFIX_END : AQ_STR_SUFFIX_START, suffix, sizeof suffix);
  // The magnitude of INT32_MIN does not fit a signed 32-bit number.
  const long long magnitude = lRef < 0 ? -static_cast<long long>(lRef) : lRef;
  snprintf(text, size, "%lld%s", magnitude, suffix);
}

void aqFormatDuration(u32 ulMs, char* text, size_t size) {
  text[0] = 0;
  if (ulMs == 0) return;
  unsigned long minutes = ulMs / 60000, seconds = (ulMs % 60000) / 1000;
  // Only whole seconds count, so 61999 ms becomes 1 and 01. From 60000000 ms, which is 1000
  // minutes, the text stays at 999 and 59.
  if (minutes > 999) {
    minutes = 999;
    seconds = 59;
  }
  char sep[16];
  aqString(AQ_STR_DURATION_SEP, sep, sizeof sep);
  snprintf(text, size, "%lu%s%02lu", minutes, sep, seconds);
}

void aqFormatPair(unsigned a, unsigned b, char* text, size_t size) {
  char sep[16];
  aqString(AQ_STR_PAIR_SEP, sep, sizeof sep);
  snprintf(text, size, "%u%s%u", a > 100 ? 100 : a, sep, b > 100 ? 100 : b);
}

i32 aqReadSigned(const char* text, const char** ppEnd) {
  char* end = nullptr;
  long v = strtol(text, &end, 10);
  if (ppEnd) *ppEnd = end;
  return static_cast<i32>(v);
}

u32 aqReadUnsigned(const char* text, const char** ppEnd) {
  char* end = nullptr;
  unsigned long v = strtoul(text, &end, 10);
  if (ppEnd) *ppEnd = end;
  return static_cast<u32>(v);
}

void aqCopySlot(char* slot, size_t size, const char* text) {
  if (!text) text = "";
  size_t n = strlen(text);
  // The slot needs at least one byte, because the last one is kept for the NUL.
  if (n >= size) n = size - 1;
  memcpy(slot, text, n);
  slot[n] = 0;
}
