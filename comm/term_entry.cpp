// Manager side: the termination entry that ends a system's receive loop.
#define QRVN_MODULE "term_entry"
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"

// The entry goes onto the system's data queue once the transport's
// queue write is part of the library; until then nothing can be written.
extern "C" u16 cmSendTermMsg(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CM", "cmSendTermMsg");
  QRVN_ERRPT("cm", "DQ_SEND_ERROR");
  return fn.ret<u16>(COMM_RC_CLIENT_SUITE);
}
