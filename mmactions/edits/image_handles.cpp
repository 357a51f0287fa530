/*
 * Swaps the imaging handles of a still image for new ones, closing the old ones and keeping the
 * recorded sizes in step.
 */
#include "image_handles.h"

#include <windows.h>

#include <imgman31.h>

void acImageSize(u32 handle, i32* width, i32* height) {
  BITMAPINFOHEADER info = {};
  if (ImgGetInfo(handle, &info)) {
    *width = info.biWidth;
    *height = info.biHeight;
  }
}

void acCloseImages(u32 hFirst, u32 hSecond) {
  if (hFirst) ImgClose(hFirst);
  if (hSecond && hSecond != hFirst) ImgClose(hSecond);
}

void acReplaceImages(ImageInfo* image, u32 shown, u32 original) {
  // The old images are closed first, so neither new handle may be one that the image already
  // holds.
  acCloseImages(image->hImageMan, image->hImageManOriginal);
  image->hImageMan = shown;
  image->hImageManOriginal = original;
  acImageSize(original, &image->lImageWidth, &image->lImageHeight);
}

void acReplace24BitImage(ImageInfo* image, u32 copy24) {
  if (!copy24) return;
  // Not tested for 0: crop and rotate make a new copy only from an existing one.
  ImgClose(image->hImageMan24Bit);
  image->hImageMan24Bit = copy24;
  i32 w = 0, h = 0;
  acImageSize(copy24, &w, &h);
  image->ul24BitWidth = static_cast<u32>(w);
  image->ul24BitHeight = static_cast<u32>(h);
}
