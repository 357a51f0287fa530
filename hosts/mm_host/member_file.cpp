/*
 * Turns the text form of a sequence member into a fixed-size record, and writes such records
 * behind a header. Text is split at colons and then at commas, and numbers are range-checked
 * before they are narrowed. The file holds the structures as they lie in memory, so their layout
 * is the file's layout.
 */
#include "member_file.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

namespace mmhost {

namespace {

// Empty fields are kept, so "a::b" gives three and later fields hold their places.
std::vector<std::string> fields(const std::string& text, char separator) {
  std::vector<std::string> out(1);
  for (char c : text)
    if (c == separator)
      out.emplace_back();
    else
      out.back() += c;
  return out;
}

bool decimal(const std::string& text, long low, long high, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = strtol(text.c_str(), &end, 10);
  // The whole text must be used up: "12x" stops at the x and fails.
  return *end == 0 && *value >= low && *value <= high;
}

// "X,Y" in percent into the two bytes; "-" or "" leaves them.
bool pair(const std::string& text, long low, u8* first, u8* second) {
  if (text.empty() || text == "-") return true;
  const std::vector<std::string> xy = fields(text, ',');
  long a = 0, b = 0;
  if (xy.size() != 2 || !decimal(xy[0], low, 100, &a) || !decimal(xy[1], low, 100, &b)) return false;
  *first = static_cast<u8>(a);
  *second = static_cast<u8>(b);
  return true;
}

}  // namespace

bool parseMemberRecord(const std::string& text, MemberInfoRecord* r) {
  const std::vector<std::string> f = fields(text, ':');
  memset(r, 0, sizeof *r);
  // Zero percent is a valid position, so a missing one needs its own mark.
  r->ucX = r->ucY = QRVN_MIF_NO_POSITION;
  long number = 0, start = 0, ms = 0;
  if (f.size() < 3 || f.size() > 6 || f[0].size() != 20 || !decimal(f[1], 1, 0x7FFFFFFF, &number) ||
      !decimal(f[2], -0x7FFFFFFF, 0x7FFFFFFF, &start))
    return false;
  memcpy(r->szMemberId, f[0].data(), 20);
  r->ulNumber = static_cast<u32>(number);
  r->lStartRef = static_cast<i32>(start);
  if (f.size() > 3 && !f[3].empty() && f[3] != "-") {
    // The upper limit is 999 minutes and 59.999 seconds, or 59,999,999 ms.
    if (!decimal(f[3], 0, 999 * 60000 + 59999, &ms)) return false;
    r->ulDurationMs = static_cast<u32>(ms);
  }
  if (f.size() > 4 && !pair(f[4], 0, &r->ucX, &r->ucY)) return false;
  // A size starts at 1, so the zeros left by the memset can only mean that none was given.
  if (f.size() > 5 && !pair(f[5], 1, &r->ucWidth, &r->ucHeight)) return false;
  return true;
}

size_t memberFileSize(size_t records) { return sizeof(MemberInfoHeader) + records * sizeof(MemberInfoRecord); }

bool writeMemberFile(const std::string& path, const std::vector<MemberInfoRecord>& records) {
  MemberInfoHeader h = {sizeof(MemberInfoHeader), static_cast<u32>(records.size()), sizeof(MemberInfoRecord)};
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  bool ok = fwrite(&h, sizeof h, 1, f) == 1;
  for (const MemberInfoRecord& r : records) ok = ok && fwrite(&r, sizeof r, 1, f) == 1;
  // The file is closed even after a failed write, and the close counts too, since buffered data
  // may only be written then.
  return fclose(f) == 0 && ok;
}

}  // namespace mmhost
