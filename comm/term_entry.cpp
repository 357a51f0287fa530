// Manager side: the termination entry that ends a system's receive loop.
#define QRVN_MODULE "term_entry"
#include <string.h>

#include "convert.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "transport.h"

namespace {
const char kTermKey[] = "ZZZZZZZZZZZZ";  // twelve 'Z'
const u32 kKeyLen = 12;
}  // namespace

// The key goes to the server in its own characters; the data, the same
// twelve characters and their terminator, as the PC has them.
extern "C" u16 cmSendTermMsg(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmSendTermMsg");
  DQItem item;
  memset(&item, 0, sizeof item);
  u32 room = kKeyLen;
  if (cbAscToEbcCharArray(item.achKey, kTermKey, &room, kKeyLen) != 0) {
    QRVN_ERRPT("cm", "EXT_ASC_CONV");
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
  char data[sizeof kTermKey];
  memcpy(data, kTermKey, sizeof data);
  item.pData = reinterpret_cast<u8*>(data);
  item.ulDataLen = sizeof data;
  u16 rc = cdSendDQItem(pSys, &item);
  if (rc != 0) {
    QRVN_ERRPT("cm", "DQ_SEND_ERROR");
    return fn.ret(rc);
  }
  pSys->bTermSent = 1;
  return fn.ret<u16>(0);
}
