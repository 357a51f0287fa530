// Drawing resources for the bits of an image: a memory device context that
// suits the screen with a bitmap of the image's size selected into it, the
// scan lines of a bitmap, and the size of a bitmap's header.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

struct AcImageResources {
  HDC hdc;             // memory device context compatible with the screen
  HBITMAP hBitmap;     // compatible bitmap selected into it
  HGDIOBJ hPrevious;   // what hdc held before hBitmap
};

// C names, so that the test build can export them.
extern "C" {
// Makes the context and a width x height bitmap in it; 2057 when a step
// fails, with what was made released again (pResources then all 0).
u16 acCreateImageResources(i32 lWidth, i32 lHeight, AcImageResources* pResources);
// Deselects and deletes the context and deletes the bitmap, each when
// given; the record is cleared. Nothing to do for a null record.
void acReleaseImageResources(AcImageResources* pResources);
// GetDIBits of the bitmap with palette-index colours; its answer.
int acGetImageScanLines(HDC hdc, HBITMAP hBitmap, u32 ulStart, u32 ulLines, void* pBits, BITMAPINFO* pInfo);
// The size of a bitmap's header: always 0.
u32 acGetBmpHeaderSize(const BITMAPINFO* pInfo);
}
