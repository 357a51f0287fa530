// Manager side: the termination entry that ends a system's receive loop.
#define QRVN_MODULE "term_entry"
#include <string.h>

#include "convert.h"
#include "qrvn/dq_records.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "transport.h"

extern "C" u16 cmSendTermMsg(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmSendTermMsg");
  // The data: twelve 'Z' and their terminator, in the PC's characters.
  static char data[PRID_LEN + 1];
  memcpy(data, DQ_KEY_TERMINATION, sizeof data);
  DQItem item = {};
  u32 room = sizeof item.achKey;
  if (cbAscToEbcCharArray(item.achKey, DQ_KEY_TERMINATION, &room, PRID_LEN) != 0) {
    QRVN_ERRPT("cm", "EXT_ASC_CONV");
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }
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
