// Puts the original image on the system clipboard under a busy pointer, and turns a failure into a
// trace line, a message and a return code.
#define QRVN_MODULE "image_clipboard.cpp"
#include "image_clipboard.h"

#include <imgman31.h>
#include <qrvnaew.h>

#include <stdio.h>

#include "ac_trace.h"
#include "busy_pointer.h"

u16 acCopyImageToClipboard(GuiParms* g) {
  AC_FUNCTION("acCopyImageToClipboard");
  AcBusyPointer busy;
  const ImageInfo* image = g->pMmApiInfo->pImageInfo;
  const int32_t answer = ImgToClipboard(image->hImageManOriginal);
  // Only 1 means success; 0 is a failure too.
  if (answer != 1 && AC_ERRPT("IMAGE_COPY_ERROR")) {
    char text[48];
    snprintf(text, sizeof text, "Error %d from ImgToClipboard", static_cast<int>(answer));
    fn.text(-1, text);
    aeShowMessage(g, 6075);
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  return fn.ret<u16>(0);
}
