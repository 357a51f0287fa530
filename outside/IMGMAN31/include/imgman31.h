// IMGMAN31: the imaging library. Images are kept in memory as
// device-independent bitmaps of 24 bits, or of 8 bits with a palette;
// a handle is the library's number of an image (0: none).
#pragma once
#include <windows.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

int32_t ImgShutdown(void);                                         // #25
int32_t ImgInit(void);                                             // #26
int32_t ImgClose(uint32_t hImage);                                 // #2: 1, or 0 for no such image
// #9: the image's bitmap information header, copied into the work buffer
// when one is given (40 bytes); 0 for no such image.
const BITMAPINFOHEADER* ImgGetInfo(uint32_t hImage, void* pWork);
// #15: a global block holding the packed DIB (header, palette, bits).
HGLOBAL ImgGetDIB(uint32_t hImage, uint32_t, uint32_t);
// #29: a new image of the part (all without a rectangle) in the size given
// (the part's size where width or height is 0), resampled to the nearest
// pixel.
uint32_t ImgCopy(uint32_t hImage, int32_t lWidth, int32_t lHeight, const RECT* pRect, uint32_t);
uint32_t ImgFromClipboard(void);                                   // #30
int32_t ImgToClipboard(uint32_t hImage);                           // #31: 1 on success
// #40: a new image turned clockwise by 90, 180 or 270 degrees.
uint32_t ImgRotate(uint32_t hImage, int32_t lDegrees, uint32_t);
// #42: flips in place; vertical reverses the rows, horizontal the columns.
int32_t ImgFlip(uint32_t hImage, uint32_t ulVertical, uint32_t ulHorizontal);
// #116: writes the packed DIB as a file of format 6 (a bitmap file, which
// ImgMakeFromBmp reads back); 1 on success.
int32_t ImgXWriteDIB(const char* pszPath, uint32_t, HGLOBAL hDib, uint32_t, uint32_t, uint32_t ulFormat);

// ---- by name: images made from pixels or a bitmap file, pixels, open handles ----
// An image from top-down pixels: 24 bits (RGB triples) or 8 bits (indices
// into the palette of 256 COLORREFs at most, ulColours of them).
uint32_t ImgMakeFromPixels(int32_t lWidth, int32_t lHeight, uint16_t usBits, const void* pPixels,
                           const COLORREF* pPalette, uint32_t ulColours);
uint32_t ImgMakeFromBmp(const char* pszPath);                     // a bitmap file
COLORREF ImgPixel(uint32_t hImage, int32_t lX, int32_t lY);    // from the top; CLR_INVALID outside
uint32_t ImgOpenCount(void);

#ifdef __cplusplus
}
#endif
