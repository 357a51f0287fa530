// Create Thumbnail: a still image goes through the clipboard, a video is
// made from the object; the layer leaves the bitmap in the object's
// thumbnail buffer, which the next save stores on the server.
#define QRVN_MODULE "thumbnails.cpp"
#include "thumbnails.h"

#include <qrvnabw.h>
#include <qrvnaew.h>
#include <qrvnaiw.h>

#include <string.h>

#include "ac_trace.h"
#include "image_clipboard.h"
#include "mm_access.h"

namespace {

// The host's object id, terminated within its field.
struct ObjectId {
  explicit ObjectId(const MmApiRequest* request) {
    memcpy(text, request->szObjectId, sizeof request->szObjectId);
    text[sizeof request->szObjectId] = 0;
  }
  char text[sizeof(MmApiRequest::szObjectId) + 1];
};

}  // namespace

extern "C" u16 acCreateThumbnail(GuiParms* g) {
  AC_FUNCTION("acCreateThumbnail");
  MmApiInfo* info = g->pMmApiInfo;
  ObjectInfo* object = info->pObjectInfo;
  const MmApiRequest* request = info->pRequest;
  const u16 ownerKind = info->pControlPanelInfo->usOwnerKind;
  const ObjectId id(request);
  u16 rc = 0;
  if (object->usObjectKind == QRVN_KIND_IMAGE) {
    // A failed copy has told the user already.
    rc = acCopyImageToClipboard(g);
    if (rc) return fn.ret(rc);
    rc = aiMakeClipboardThumbnail(1, ownerKind, request->ulConvId, id.text, 0, 0);
  } else if (object->usObjectKind == QRVN_KIND_VIDEO) {
    rc = aiMakeObjectThumbnail(1, ownerKind, request->ulConvId, object, object->usObjectKind, id.text, 0, 0);
  } else {
    return fn.ret<u16>(0);
  }
  if (rc && AC_ERRPT("THUMBNAIL_ERROR")) {
    abMessageBox(g->hwnd, 2, QRVN_ID_MENU_CREATE_THUMBNAIL, 6092, 0, nullptr);
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}

extern "C" u16 acEnableThumbnailOption(GuiParms* g, u32 ulEnable) {
  AC_FUNCTION("acEnableThumbnailOption");
  HMENU menu = nullptr;
  if (aeGetSubMenu(ac::panelWindow(g), 2057, &menu) && AC_ERRPT("MENU_ERROR"))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  return fn.ret(aeEnableMenuItem(menu, QRVN_ID_MENU_CREATE_THUMBNAIL, ulEnable ? 1 : 0));
}
