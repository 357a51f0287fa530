// Manager side: an initialise run for a window that asked for one, with
// the answer posted to that window.
#define QRVN_MODULE "async_init"
#include <stdlib.h>
#include <windows.h>

#include "qrvn/cpmgr_records.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"

// Runs on the manager's side for a window that cannot wait: it initialises the system named in the
// request, then posts the return code and conversation id to that window. The request and its
// system name belong to this routine and are freed at the end, whatever the outcome.
extern "C" void cmAsyncInitKDXCommThread(AsyncInitRequest* pRequest) {
  QRVN_FUNCTION("CM", "cmAsyncInitKDXCommThread");
  if (!pRequest) return;
  u32 convId = 0;
  u16 rc = caInitializeKDXComm(pRequest->pszSystem, reinterpret_cast<void*>(pRequest->hwnd),
                               reinterpret_cast<void*>(static_cast<u32>(pRequest->usMsg)),
                               reinterpret_cast<void*>(pRequest->ulValue), &convId, 1);
  auto* answer = static_cast<AsyncInitAnswer*>(malloc(sizeof(AsyncInitAnswer)));
  if (answer) {
    answer->usRC = rc;
    answer->ulConvId = rc == 0 ? convId : 0;
    BOOL posted = PostMessageA(reinterpret_cast<HWND>(pRequest->hwnd), pRequest->usMsg, 0,
                               reinterpret_cast<LPARAM>(answer));
    fn.value(1, "PostMessage rc =", posted);
    // A posted answer belongs to the window that receives it; only one that was not delivered is
    // freed here.
    if (!posted) free(answer);
  }
  free(pRequest->pszSystem);
  free(pRequest);
}
