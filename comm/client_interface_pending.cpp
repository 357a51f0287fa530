// The client interface before its communication road exists: every call
// answers that the communication is not running.
#include "qrvn/qrvncsw.h"

extern "C" {
u16 caInitializeKDXComm(const char*, void*, void*, void*, u32* pulConvId, u32) {
  if (pulConvId) *pulConvId = 0;
  return COMM_RC_NOT_RUNNING;
}
u16 caStopKDXComm(u32, void*) { return COMM_RC_CONV_ID_NOT_IN_USE; }
u16 caProcessSync(ProcessRequestBlock*, ProcessReplyBlock*, u32) { return COMM_RC_NOT_RUNNING; }
u16 caReturnData(ReturnDataBlock*, const char*, u32) { return COMM_RC_NO_SYSTEM_FOR_RID; }
u16 caRtvData(RtvDataRequestBlock*, RtvDataReplyBlock*) { return COMM_RC_NO_SYSTEM_FOR_RID; }
u16 caClearData(const char*) { return COMM_RC_NOT_RUNNING; }
u16 caProcessAsync(AsyncRequestBlock*, char*) { return COMM_RC_NOT_RUNNING; }
}
