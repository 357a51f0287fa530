// The bounds of a metafile without a placeable header: the callback of
// EnumMetaFile widens them over the coordinates of the drawing records.
// A record's parameters are 16-bit words after its 3-word head; a record
// whose coordinates or point counts do not fit in its size is skipped. The
// loader keeps only records that lie wholly inside the metafile, so a size
// here never reaches past it.
#include <windows.h>

#include <stdint.h>

#include "display_windows.h"

namespace {

enum Bounds { kLeft, kTop, kRight, kBottom };
const u32 kRecordHeadWords = 3;

void widen(i32* b, i16 x, i16 y) {
  if (x < b[kLeft]) b[kLeft] = x;
  if (x > b[kRight]) b[kRight] = x;
  if (y < b[kTop]) b[kTop] = y;
  if (y > b[kBottom]) b[kBottom] = y;
}

// The parameter words of a record, within its size.
class Parameters {
 public:
  explicit Parameters(const METARECORD* r)
      : words_(reinterpret_cast<const i16*>(r->rdParm)),
        count_(r->rdSize > kRecordHeadWords ? r->rdSize - kRecordHeadWords : 0) {}
  bool has(uint64_t n) const { return n <= count_; }
  i16 operator[](u32 i) const { return words_[i]; }

 private:
  const i16* words_;
  uint64_t count_;
};

// Points stored y then x, from the word given.
void widenYX(i32* b, const Parameters& p, u32 first, u32 points) {
  if (!p.has(first + 2ull * points)) return;
  for (u32 i = 0; i < points; ++i) widen(b, p[first + 2 * i + 1], p[first + 2 * i]);
}

// A count of points, then the points x, y.
void widenPoly(i32* b, const Parameters& p) {
  if (!p.has(1)) return;
  const u32 n = static_cast<u16>(p[0]);
  if (!p.has(1 + 2ull * n)) return;
  for (u32 i = 0; i < n; ++i) widen(b, p[1 + 2 * i], p[2 + 2 * i]);
}

// A count of polygons, their point counts, then all the points x, y.
void widenPolyPolygon(i32* b, const Parameters& p) {
  if (!p.has(1)) return;
  const u32 polygons = static_cast<u16>(p[0]);
  if (!p.has(1ull + polygons)) return;
  uint64_t points = 0;
  for (u32 i = 0; i < polygons; ++i) points += static_cast<u16>(p[1 + i]);
  const uint64_t first = 1ull + polygons;
  if (!p.has(first + 2 * points)) return;
  for (uint64_t i = 0; i < points; ++i)
    widen(b, p[static_cast<u32>(first + 2 * i)], p[static_cast<u32>(first + 2 * i + 1)]);
}

}  // namespace

extern "C" int CALLBACK acWinEnumMetaFileProc(HDC, HANDLETABLE*, METARECORD* pRecord, int, LPARAM lBounds) {
  i32* b = reinterpret_cast<i32*>(lBounds);
  if (!pRecord || !b) return 1;
  const Parameters p(pRecord);
  switch (pRecord->rdFunction) {
    case META_MOVETO:
    case META_LINETO:
      widenYX(b, p, 0, 1);
      break;
    case META_RECTANGLE:
    case META_ELLIPSE:
      widenYX(b, p, 0, 2);
      break;
    case META_ROUNDRECT:
      widenYX(b, p, 2, 2);
      break;
    case META_ARC:
    case META_PIE:
    case META_CHORD:
      widenYX(b, p, 0, 4);
      break;
    case META_POLYGON:
    case META_POLYLINE:
      widenPoly(b, p);
      break;
    case META_POLYPOLYGON:
      widenPolyPolygon(b, p);
      break;
  }
  return 1;
}
