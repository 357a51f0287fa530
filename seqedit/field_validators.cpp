// The four field checks of the record edit dialog. Each reads its edit
// whole, drops white space, rejects a text longer than the field takes,
// checks it by the field's rule and stores its normalised form in the first
// selected row's record and column.
#define QRVN_MODULE "field_validators"
#include <windows.h>

#include <commctrl.h>
#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include "aq_trace.h"
#include "messages.h"
#include "record_edit.h"
#include "record_edit_state.h"
#include "row_texts.h"
#include "rows.h"

namespace {

// Reads the digits at *pp (at least one); false when there is none. Values
// past 99999 are held there: no rule accepts them.
bool readDigits(const char** pp, u32* value) {
  const char* p = *pp;
  if (!isdigit(static_cast<unsigned char>(*p))) return false;
  u32 v = 0;
  for (; isdigit(static_cast<unsigned char>(*p)); ++p) v = v > 99999 ? v : v * 10 + static_cast<u32>(*p - '0');
  *pp = p;
  *value = v;
  return true;
}

// Steps past the separator at *pp. A separator that the message library
// lacks (an empty string) is never found, so that the end of the text is
// never taken for it.
bool takeSeparator(const char** pp, char sep) {
  if (!sep || **pp != sep) return false;
  ++*pp;
  return true;
}

// "<a><sep><b>" with both numbers in [lowest, 100].
bool checkPair(const char* text, char sep, u32 lowest, u32* a, u32* b) {
  const char* p = text;
  return readDigits(&p, a) && takeSeparator(&p, sep) && *a >= lowest && *a <= 100 && readDigits(&p, b) && !*p &&
         *b >= lowest && *b <= 100;
}

using Rule = bool (*)(HWND lv, std::string& text);

bool startRule(HWND lv, std::string& text) {
  const int edited = aqNextSelected(lv);
  if (text.empty()) {
    for (int i = 0, n = aqRowCount(lv); i < n; ++i)
      if (i != edited && !aqGetRowRecord(lv, i)->pszStartRef[0]) return false;
    return true;
  }
  const char* p = text.c_str();
  u32 n = 0;
  if (!readDigits(&p, &n) || n == 0) return false;
  const size_t at = static_cast<size_t>(p - text.c_str());
  const char suffix = static_cast<char>(toupper(static_cast<unsigned char>(*p)));
  if (!suffix || (suffix != aqFirstChar(AQ_STR_SUFFIX_START) && suffix != aqFirstChar(AQ_STR_SUFFIX_END)) || p[1])
    return false;
  const int named = aqFindNumber(lv, n);
  if (named < 0 || aqGetRowRecord(lv, edited)->ulNumber == n) return false;
  text[at] = suffix;
  return true;
}

bool durationRule(HWND, std::string& text) {
  const char* p = text.c_str();
  u32 minutes = 0, seconds = 0;
  if (!readDigits(&p, &minutes) || !takeSeparator(&p, aqFirstChar(AQ_STR_DURATION_SEP)) || minutes > 999 ||
      !readDigits(&p, &seconds) || *p || seconds >= 60 || (minutes == 0 && seconds == 0))
    return false;
  char sep[16], stored[32];
  aqString(AQ_STR_DURATION_SEP, sep, sizeof sep);
  snprintf(stored, sizeof stored, "%lu%s%02lu", static_cast<unsigned long>(minutes), sep,
           static_cast<unsigned long>(seconds));
  text = stored;
  return true;
}

bool pairRule(std::string& text, u32 lowest) {
  u32 a = 0, b = 0;
  if (!checkPair(text.c_str(), aqFirstChar(AQ_STR_PAIR_SEP), lowest, &a, &b)) return false;
  char sep[16], stored[32];
  aqString(AQ_STR_PAIR_SEP, sep, sizeof sep);
  snprintf(stored, sizeof stored, "%lu%s%lu", static_cast<unsigned long>(a), sep, static_cast<unsigned long>(b));
  text = stored;
  return true;
}

bool positionRule(HWND, std::string& text) { return text.empty() || pairRule(text, 0); }
bool sizeRule(HWND, std::string& text) { return pairRule(text, 1); }

struct Field {
  int editId;
  size_t slotSize;
  size_t longest;
  int column;
  Rule rule;
  char* (*slot)(SequenceRecord*);
};

const Field kStart = {QRVN_SEQ_EDIT_START, sizeof(SeqTextBlock::szStartRef), 11, QRVN_SEQ_COL_START, startRule,
                      [](SequenceRecord* r) { return r->pszStartRef; }};
const Field kDuration = {QRVN_SEQ_EDIT_DURATION, sizeof(SeqTextBlock::szDuration), 6, QRVN_SEQ_COL_DURATION,
                         durationRule, [](SequenceRecord* r) { return r->pszDuration; }};
const Field kPosition = {QRVN_SEQ_EDIT_POSITION, sizeof(SeqTextBlock::szPosition), 7, QRVN_SEQ_COL_POSITION,
                         positionRule, [](SequenceRecord* r) { return r->pszPosition; }};
const Field kSize = {QRVN_SEQ_EDIT_SIZE, sizeof(SeqTextBlock::szSize), 7, QRVN_SEQ_COL_SIZE, sizeRule,
                     [](SequenceRecord* r) { return r->pszSize; }};

u16 validate(const Field& f, HWND dlg, HWND lv) {
  SequenceRecord* r = aqGetRowRecord(lv, aqNextSelected(lv));
  std::string typed, text;
  bool accepted = false;
  try {
    if (!aqEditText(dlg, f.editId, typed)) throw std::bad_alloc();
    text.assign(typed.size() + 1, '\0');
    aqRemoveWhiteSpace(&text[0], typed.c_str());
    text.resize(strlen(text.c_str()));
    accepted = r && text.size() <= f.longest && f.rule(lv, text) && text.size() < f.slotSize;
  } catch (const std::bad_alloc&) {
    aqShowFailure(dlg, AQ_KIND_FAILURE, AQ_STR_NO_MEMORY);
    return AQ_EDIT_NO_MEMORY;
  }
  if (!accepted) return AQ_EDIT_REJECTED;
  aqCopySlot(f.slot(r), f.slotSize, text.c_str());
  aqSetColumnText(f.slot(r), lv, aqNextSelected(lv), f.column, 1);
  aqEditStoredField();
  return AQ_EDIT_ACCEPTED;
}

}  // namespace

extern "C" {
u16 aqIsProperStartRef(HWND hwndDlg, HWND hwndList) { return validate(kStart, hwndDlg, hwndList); }
u16 aqIsProperObjectDuration(HWND hwndDlg, HWND hwndList) { return validate(kDuration, hwndDlg, hwndList); }
u16 aqIsProperPosition(HWND hwndDlg, HWND hwndList) { return validate(kPosition, hwndDlg, hwndList); }
u16 aqIsProperSize(HWND hwndDlg, HWND hwndList) { return validate(kSize, hwndDlg, hwndList); }
}
