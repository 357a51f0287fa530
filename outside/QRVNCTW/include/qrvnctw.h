// QRVNCTW: the processor of requests that the server sends to the PC.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif
struct JRVReqStruct;
struct JRVSysStruct;
// 0 when the request was processed (its handler answered it).
uint16_t crPwsRRP(struct JRVReqStruct* pReq, struct JRVSysStruct* pSys);
#ifdef __cplusplus
}
#endif
