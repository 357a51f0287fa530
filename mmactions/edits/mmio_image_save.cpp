// An image presentation saved through the imaging library. The image is
// written to a new file beside the object's file, which then replaces it,
// so that a failed write leaves the old file as it was.
#define QRVN_MODULE "mmio_image_save"
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include <imgman31.h>

#include "ac_trace.h"
#include "edit_support.h"
#include "mm_access.h"

using namespace ac;

namespace {

constexpr u32 kBitmapFileFormat = 6;

// A new, empty file in the folder of the path.
bool tempFileBeside(const char* path, char* temp) {
  char folder[MAX_PATH];
  const char* slash = strrchr(path, '\\');
  const size_t len = slash ? static_cast<size_t>(slash - path) : 0;
  if (len >= sizeof folder) return false;
  memcpy(folder, path, len);
  folder[len] = '\0';
  if (!len) strcpy(folder, ".");
  return GetTempFileNameA(folder, "qrv", 0, temp) != 0;
}

}  // namespace

u16 acSaveMMIOImage(GuiParms* g) {
  AC_FUNCTION("acSaveMMIOImage");
  if (panel(g)->usPresentationKind != QRVN_PRES_IMAGE) return fn.ret<u16>(0);
  const ImageInfo* image = g->pMmApiInfo->pImageInfo;
  if (image->ul24BitFailed) return fn.ret<u16>(AC_RC_IMAGE_SAVE_FAILED);
  const u32 handle = image->hImageMan24Bit ? image->hImageMan24Bit : image->hImageManOriginal;
  HGLOBAL dib = ImgGetDIB(handle, 0, 0);
  if (!dib) {
    fn.text(1, "Error on ImgGetDIB");
    return fn.ret<u16>(AC_RC_IMAGE_SAVE_FAILED);
  }
  const char* path = object(g)->szLocalFile;
  char temp[MAX_PATH];
  u16 rc = 0;
  if (!tempFileBeside(path, temp)) {
    fn.text(2, "Temporary image file failure.");
    rc = AC_RC_IMAGE_SAVE_FAILED;
  } else {
    const int32_t written = ImgXWriteDIB(temp, 0, dib, 0, 0, kBitmapFileFormat);
    if (written != 1) {
      fn.value(3, "Error from ImgXWriteDIB: ", static_cast<u32>(written));
      rc = AC_RC_IMAGE_SAVE_FAILED;
    } else if (!MoveFileExA(temp, path, MOVEFILE_REPLACE_EXISTING)) {
      fn.text(4, "Replace image file failure.");
      rc = AC_RC_IMAGE_SAVE_FAILED;
    }
    if (rc) DeleteFileA(temp);
  }
  GlobalFree(dib);
  return fn.ret(rc);
}
