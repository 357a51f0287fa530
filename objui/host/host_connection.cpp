// Exports #13 and #16: the start and the end of the host's work with one
// server system.
#define QRVN_MODULE "host_connection"
#include <stdlib.h>
#include <string.h>

#include "host_exports.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "qrvngsw.h"
#include "strings.h"

namespace {

constexpr u16 kInfoUserProfile = 1;
// Length without the terminator: the caller's buffer must hold 11 bytes.
constexpr u32 kProfileMax = 10;

// The one message of a failed start: text 1384 under "1516 - 3106".
void showStartFailure(HINSTANCE hModule, HWND hwndOwner) {
  char text[256], product[256], start[256];
  maLoadStringInto(hModule, STR_MSG_INIT_FAILED, text, sizeof text);
  maLoadStringInto(hModule, STR_CAPTION_PRODUCT, product, sizeof product);
  maLoadStringInto(hModule, STR_INITIALISATION, start, sizeof start);
  // 256 + 3 + 256 bytes hold both texts at full length with the separator, so the strcpy and
  // strcat calls below cannot run over.
  char caption[sizeof product + 3 + sizeof start];
  strcpy(caption, product);
  strcat(caption, " - ");
  strcat(caption, start);
  MessageBoxA(hwndOwner, text, caption, MB_ICONHAND);
}

}  // namespace

// Each step runs only if the one before succeeded: open the conversation, read the user profile,
// read the root's id, read the root's record. The conversation id and the profile are handed out
// on success alone, while pRoot may already be partly filled when a later step fails.
extern "C" u16 maInitializeKdx(HINSTANCE hModule, HWND hwndOwner, const char* pszSystem, u32* pulConvId,
                               char* pszUserProfile, ObjectAttributeRecord* pRoot) {
  QRVN_FUNCTION("MA", "maInitializeKdx");
  u32 conv = 0;
  char profile[12] = {};
  char rootId[sizeof pRoot->szObjectId] = {};
  u16 rc = caInitializeKDXComm(pszSystem, nullptr, nullptr, nullptr, &conv, 0);
  if (rc == 0) {
    // From here on a failure gives the conversation id back: the host never
    // receives it, so nobody else could.
    rc = caRtvKDXCommInfo(conv, kInfoUserProfile, profile, 0);
    if (rc == 0) {
      gsCapSetConvSystem(conv);
      rc = ooRtvObjectAttribute(1, conv, nullptr, ATTR_ROOT_CONTAINER, sizeof pRoot->szObjectId, nullptr, nullptr,
                                pRoot->szObjectId);
    }
    if (rc == 0) {
      // The next read overwrites the whole of *pRoot, including the id it is asked for, so the id
      // is passed from a copy. Copying one byte less keeps the final zero of rootId.
      memcpy(rootId, pRoot->szObjectId, sizeof rootId - 1);
      rc = ooRtvObjectAttribute(1, conv, rootId, ATTR_ATTRIBUTE_RECORD, sizeof *pRoot, nullptr, nullptr, pRoot);
    }
    if (rc != 0) {
      fn.value(1, "conversation released after a failed step", conv);
      // The result is not stored in rc, so the caller gets the code of the step that failed.
      caStopKDXComm(conv, nullptr);
    }
  }
  if (rc != 0) {
    showStartFailure(hModule, hwndOwner);
    return fn.ret(rc);
  }
  *pulConvId = conv;
  profile[kProfileMax] = 0;
  strcpy(pszUserProfile, profile);
  return fn.ret<u16>(0);
}

extern "C" void maEndApplication(u32 ulConvId) {
  QRVN_FUNCTION("MA", "maEndApplication");
  WaitCursor wait;
  // The registration belongs to the conversation and is given up while that is still open.
  caUnRegisterTermWnd(ulConvId, QRVNMDW_PROGRAM_ID);
  caStopKDXComm(ulConvId, nullptr);
}
