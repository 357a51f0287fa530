// The client interface before its communication road exists: every call
// answers that the communication is not running.
#include "qrvn/qrvncsw.h"

extern "C" {
u16 caInitializeKDXComm(const char*, void*, void*, void*, u32* pulConvId, u32) {
  if (pulConvId) *pulConvId = 0;
  return COMM_RC_NOT_RUNNING;
}
u16 caStopKDXComm(u32, void*) { return COMM_RC_CONV_ID_NOT_IN_USE; }
}
