// The server's current date and time.
#define QRVN_MODULE "sys_date_time"
#include <string.h>

#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {
// Callers give room for the form of attribute 14 and a zero byte.
constexpr u32 kDateTimeWidth = 16;
}  // namespace

extern "C" u16 ooRtvSysDateTime(u32 ulConvId, char* pszDateTime) {
  QRVN_FUNCTION("OO", "ooRtvSysDateTime");
  if (!pszDateTime) {
    QRVN_ERRPT("oo", "EXC_INV_IPARM");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  ServiceRequest req(fn, ulConvId, FN_SYS_DATE_TIME);
  u16 rc = req.send(nullptr);
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);

  char value[kDateTimeWidth + 1];
  rc = readReplyText(fn, req, value, kDateTimeWidth);
  if (rc != 0) return fn.ret(rc);
  memcpy(pszDateTime, value, strlen(value) + 1);
  return fn.ret<u16>(0);
}
