// A thumbnail made for the object waits in its ObjectInfo until the object
// is saved; then it is stored on the server and freed.
#define QRVN_MODULE "thumbnail_store"
#include <stdlib.h>

#include <qrvn/qrvnosw.h>
#include <qrvnabw.h>

#include "ac_trace.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "object_attributes.h"

u16 acRegisterThumbnail(MmApiInfo* pInfo) {
  AC_FUNCTION("acRegisterThumbnail");
  ObjectInfo* o = pInfo->pObjectInfo;
  if (!ac::isEditMode(pInfo) || !o->pThumbnailBuffer || !o->ulThumbnailSize) return fn.ret<u16>(0);
  const MmApiRequest* request = pInfo->pRequest;
  for (;;) {
    u16 rc = ooSetObjectThumbnail(1, request->ulConvId, request->szObjectId, 0, o->ulThumbnailSize,
                                  o->pThumbnailBuffer);
    if (!rc) break;
    fn.value(1, "Store thumbnail failure. rc = ", rc);
    u16 answer = IDCANCEL;
    const ac::ObjectHold hold(pInfo);
    abMessageBox(ac::panelWindow(pInfo), AB_STYLE_QUESTION, 6091, 6092, 5, &answer);
    // An object closed meanwhile is not tried again.
    if (answer != IDRETRY || !hold.get()) return fn.ret(rc);
  }
  free(o->pThumbnailBuffer);
  o->pThumbnailBuffer = nullptr;
  o->ulThumbnailSize = 0;
  return fn.ret<u16>(0);
}
