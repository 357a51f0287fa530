// The text forms of a row's start reference, duration, position and size.
// Their suffixes and separators are strings of qrvnars, so they follow the
// language of that library.
#pragma once
#include <stddef.h>

#include <qrvn/layout.h>

enum SeqStringIds : unsigned {
  AQ_STR_NO_MEMORY = 6096,
  AQ_STR_FAILED = 6099,
  AQ_STR_BAD_START = 6106,
  AQ_STR_BAD_DURATION = 6107,
  AQ_STR_BAD_POSITION = 6108,
  AQ_STR_BAD_SIZE = 6109,
  AQ_STR_DEPENDENT = 6110,
  AQ_STR_CAPTION = 6122,
  AQ_STR_SUFFIX_END = 6165,    // the reference starts after that row ends
  AQ_STR_SUFFIX_START = 6166,  // the reference starts with that row
  AQ_STR_DEFAULT_DURATION = 6167,
  AQ_STR_NOT_APPLICABLE = 6168,
  AQ_STR_DEFAULT_SIZE = 6169,
  AQ_STR_DURATION_SEP = 6170,
  AQ_STR_PAIR_SEP = 6171,
  AQ_STR_SAVE_QUESTION = 6172,
  AQ_STR_TITLE_NAME = 6173,
  AQ_STR_MEMBERS_GONE = 6174,
  AQ_STR_SAVE_CAPTION = 6175,
  AQ_STR_TITLE_SEP = 6179,
};

// A string of qrvnars into the buffer (empty when there is none).
void aqString(unsigned id, char* buffer, int size);
// The first character of a string of qrvnars, 0 when there is none.
char aqFirstChar(unsigned id);

// "<n><suffix>" for a stored reference: the whole suffix string; empty for 0.
void aqFormatStartRef(i32 lRef, char* text, size_t size);
// "<minutes><sep><ss>" for milliseconds, at most 999:59; empty for 0.
void aqFormatDuration(u32 ulMs, char* text, size_t size);
// "<a><sep><b>", each part at most 100.
void aqFormatPair(unsigned a, unsigned b, char* text, size_t size);

// The decimal number at the start of the text (as strtol / strtoul read it:
// leading blanks and a sign allowed); *ppEnd gets the first character after.
i32 aqReadSigned(const char* text, const char** ppEnd = nullptr);
u32 aqReadUnsigned(const char* text, const char** ppEnd = nullptr);

// Copies the text into a slot of that size, cut to fit and terminated.
void aqCopySlot(char* slot, size_t size, const char* text);
