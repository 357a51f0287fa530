// Export #1: present or capture one object through the application-interface
// layer.
#define QRVN_MODULE "display_object"
#include <string.h>

#include "host_exports.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "qrvnaiw.h"

// Fills one zeroed request with the caller's conversation, object, option and owner window, then
// passes it to aiPresentObject when usPresent is nonzero and to aiCaptureObject otherwise. A
// result other than 0 is shown in a message under the matching caption, and the result is returned
// either way.
extern "C" u16 maDisplayObject(HWND hwndOwner, const char* pszObjectId, u16 usPresent, u32 ulConvId, u16 usOption,
                               HINSTANCE hModule) {
  QRVN_FUNCTION("MA", "maDisplayObject");
  HostModule = hModule;
  DisplayObjectRequest request;
  memset(&request, 0, sizeof request);
  request.usLength = sizeof request;
  request.ulConvId = ulConvId;
  // At most one byte less than the field is copied, so the zeroed last byte ends an id that is too
  // long; a null id leaves the field empty.
  if (pszObjectId) memcpy(request.szObjectId, pszObjectId, strnlen(pszObjectId, sizeof request.szObjectId - 1));
  request.usOption = usOption;
  request.hwndOwner = hwndOwner;
  request.usKind = DISPLAY_REQUEST_KIND;
  DisplayObjectReply reply;
  memset(&reply, 0, sizeof reply);
  reply.usLength = sizeof reply;
  const u16 rc = usPresent ? aiPresentObject(1, 0, 1, pszObjectId, 0, &request, &reply)
                           : aiCaptureObject(1, 0, 1, pszObjectId, 0, &request, &reply);
  if (rc != 0)
    maDisplayKDXMessage(hModule, hwndOwner, MSG_STYLE_ERROR, nullptr,
                        usPresent ? STR_CAPTION_PRESENT : STR_CAPTION_CAPTURE, rc);
  return fn.ret(rc);
}
