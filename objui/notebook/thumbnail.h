// Thumbnails as the server keeps them: a bitmap information header, the
// colour table and the image bits.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

#ifdef __cplusplus
extern "C" {
#endif

// A bitmap for the window's display from a thumbnail block of ulLength
// bytes, or null when the block is not a complete thumbnail within them.
HBITMAP maCreateThumbnailFromBytes(HWND hwnd, const void* pBlock, u32 ulLength);
// The bytes of a thumbnail block: its header, its colour table (none above
// 8 bits per pixel) and its image (computed when the header says 0); 0 for
// a header of a size no thumbnail has, or fields whose size overflows 32
// bits, so that such a block is refused before it is shown or sent.
u32 maThumbnailLength(const void* pBlock);

#ifdef __cplusplus
}
#endif
