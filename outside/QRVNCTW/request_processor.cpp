// Requests of the server: none can be placed yet, so every one is left to
// the receive loop to answer.
#include "qrvnctw.h"

extern "C" uint16_t crPwsRRP(struct JRVReqStruct*, struct JRVSysStruct*) { return 1; }
