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

  SddsItem item{};
  item.usItemId = 500;
  if (unpackPointers(StreamView{req.data(), req.length()}, &item, 1) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  if (!item.pValue) {
    QRVN_ERRPT("oo", "EXC_ATTR_NOT_FOUND");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  char value[kDateTimeWidth + 1];
  if (!copyBoundedText(item, value, kDateTimeWidth)) {
    fn.value(20, "date and time too long", item.ulValueLen);
    QRVN_ERRPT("oo", "EXC_ATTRLEN_ERROR");
    return fn.ret<u16>(OS_RC_BAD_FORMAT);
  }
  memcpy(pszDateTime, value, strlen(value) + 1);
  return fn.ret<u16>(0);
}
