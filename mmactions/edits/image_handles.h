// The imaging handles of a still image (ImageInfo): the shown image, the
// image as loaded (often the same handle) and the 24-bit copy, replaced by
// new ones with their sizes.
#pragma once
#include <qrvn/mm_records.h>

// The width and height of an image; unchanged when it has none.
void acImageSize(u32 hImage, i32* plWidth, i32* plHeight);
// Closes both handles that are not 0; a handle held twice is closed once.
void acCloseImages(u32 hFirst, u32 hSecond);
// Closes the shown and the loaded image and puts the new ones in their
// place; the image's size is the new loaded one's.
void acReplaceImages(ImageInfo* pImage, u32 hShown, u32 hOriginal);
// A new 24-bit copy (0: none) takes the old one's place with its size.
void acReplace24BitImage(ImageInfo* pImage, u32 hCopy24);
