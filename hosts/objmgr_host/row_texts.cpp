/*
 * Turns the fields of an object record into the texts the list shows and the order it is sorted
 * in. A row number picks the field in both cases: rowText gives the text to show, while
 * compareByRow builds a sort key for each record and hands the two to compareAsRead, which orders
 * digits by their value. An unnamed shadow is shown by its target's name, looked up in a map the
 * caller has filled beforehand under the ids from unnamedShadowTarget. Nothing here keeps state
 * between calls.
 */
#include "row_texts.h"

#include <ctype.h>
#include <string.h>

namespace objmgr {

// The place in this array is the row number, so the order must agree with the cases of rowText and
// sortKey.
const char* const kRowLabels[SORT_COLUMNS_ROWS] = {"Name",    "Description",   "Type",    "Changed date",
                                                   "Changed", "Created date",  "Created", "Repository path",
                                                   "PC file", "Location text", "Notes",   "Object id"};

namespace {

constexpr size_t kNameWidth = sizeof(ObjectAttributeRecord::szName) - 1;
constexpr int kBlanksPerLevel = 4;

// The field may fill its whole width without a closing zero, so the length is bounded by the
// width.
std::string trimmed(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

std::string datePart(const char* stamp) {
  // Asks for twelve characters though the date uses eight, so a stamp without hours and minutes
  // leaves both rows of a date empty. "202401051230" gives "2024-01-05".
  if (strnlen(stamp, 12) < 12) return "";
  const std::string s(stamp, 12);
  return s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// "YYYYMMDDhhmm..." as "YYYY-MM-DD hh:mm".
std::string dateAndTime(const char* stamp) {
  const std::string date = datePart(stamp);
  if (date.empty()) return date;
  return date + " " + std::string(stamp + 8, 2) + ":" + std::string(stamp + 10, 2);
}

// The cast matters: isdigit is undefined for the negative values a plain char can have.
bool isDigit(char c) { return isdigit(static_cast<unsigned char>(c)) != 0; }

// What a row is sorted by: the whole date text for both rows of a date.
std::string sortKey(const ObjectAttributeRecord& r, u32 row, const TargetNames& targets) {
  switch (row) {
    case 3:
    case 4:
      return trimmed(r.szChanged, sizeof r.szChanged);
    case 5:
    case 6:
      return trimmed(r.szCreated, sizeof r.szCreated);
    default:
      return rowText(r, row, targets);
  }
}

}  // namespace

std::string unnamedShadowTarget(const ObjectAttributeRecord& r) {
  if (r.szName[0] || r.szShadowFlag[0] != '1' || r.szShadowTargetId[0] == ' ') return "";
  return trimmed(r.szShadowTargetId, sizeof r.szShadowTargetId);
}

std::string rowText(const ObjectAttributeRecord& r, u32 row, const TargetNames& targets) {
  switch (row) {
    case 0: {
      if (r.szName[0] || r.szShadowFlag[0] != '1') return trimmed(r.szName, sizeof r.szName);
      // The map is keyed by the same trimmed id, so both sides must get it from
      // unnamedShadowTarget.
      const auto target = targets.find(unnamedShadowTarget(r));
      return target == targets.end() ? "Shadow" : "Shadow of " + target->second;
    }
    case 1:
      return trimmed(r.szDescription, sizeof r.szDescription);
    case 2:
      return trimmed(r.szType, sizeof r.szType);
    case 3:
      return datePart(r.szChanged);
    case 4:
      return dateAndTime(r.szChanged);
    case 5:
      return datePart(r.szCreated);
    case 6:
      return dateAndTime(r.szCreated);
    case 7:
      return trimmed(r.szRepositoryPath, sizeof r.szRepositoryPath);
    case 8:
      return trimmed(r.szPCFilePath, sizeof r.szPCFilePath);
    case 9:
      return trimmed(r.szPathText, sizeof r.szPathText);
    case 10:
      return trimmed(r.szText, sizeof r.szText);
    case 11:
      return trimmed(r.szObjectId, sizeof r.szObjectId);
    default:
      return "";
  }
}

// Compares without regard to case and takes runs of digits as numbers: "Part 9" comes before "part
// 10", because 9 has fewer digits.
int compareAsRead(const std::string& a, const std::string& b) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    if (isDigit(a[i]) && isDigit(b[j])) {
      // Two numbers: the one with more digits (without leading zeros) is
      // the larger, else the first digit that differs decides.
      while (i < a.size() && a[i] == '0') ++i;
      while (j < b.size() && b[j] == '0') ++j;
      size_t endA = i, endB = j;
      while (endA < a.size() && isDigit(a[endA])) ++endA;
      while (endB < b.size() && isDigit(b[endB])) ++endB;
      // Lengths and digits are compared without converting to a number, so a long run of digits
      // cannot overflow.
      if (endA - i != endB - j) return endA - i < endB - j ? -1 : 1;
      const int order = a.compare(i, endA - i, b, j, endB - j);
      if (order) return order < 0 ? -1 : 1;
      i = endA, j = endB;
      continue;
    }
    const int ca = tolower(static_cast<unsigned char>(a[i])), cb = tolower(static_cast<unsigned char>(b[j]));
    if (ca != cb) return ca < cb ? -1 : 1;
    ++i, ++j;
  }
  // One text is the beginning of the other here, and the shorter comes first.
  if (i < a.size() || j < b.size()) return i < a.size() ? 1 : -1;
  // Texts that read the same (in case or leading zeros apart) keep one
  // order all the same.
  const int order = a.compare(b);
  // For example "item007" and "item7" read the same, and the plain comparison puts "item007"
  // first.
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int compareByRow(const ObjectAttributeRecord& a, const ObjectAttributeRecord& b, u32 row, const TargetNames& targets) {
  return compareAsRead(sortKey(a, row, targets), sortKey(b, row, targets));
}

// Sets the name in by four blanks a level, so level 2 puts eight before it. When the field's width
// is too small the blanks are cut, not the name.
std::string nameAtLevel(const char* name, int level) {
  const std::string text(name, strnlen(name, kNameWidth));
  const size_t room = kNameWidth - text.size();
  const size_t blanks = level > 0 ? static_cast<size_t>(level) * kBlanksPerLevel : 0;
  return std::string(blanks < room ? blanks : room, ' ') + text;
}

}  // namespace objmgr
