// A keyed queue of a test's own on a system of the simulated server, with
// the attributes the communications give a PC's queue (records of 8320
// bytes, 12-byte keys, not public). Link the test with ZVKDQ and ZvkSv.
#pragma once
#include <stdint.h>

#include "zvkdq.h"
#include "zvksv.h"

namespace qrvntest {

// The stand-in's code: 0 when the queue was made.
inline uint32_t createTestQueue(const char* pszName, const char* pszLib, const char* pszSystem) {
  uint32_t hError = 0;
  zvkSV_CreateErrorHandle(&hError);
  uint32_t a = zvkDQ_CreateAttr();
  zvkDQ_SetMaxRecLen(a, 8320);
  zvkDQ_SetOrder(a, 2);
  zvkDQ_SetKeySize(a, 12);
  zvkDQ_SetAuthority(a, 1);
  zvkDQ_SetForceToStorage(a, 0);
  zvkDQ_SetSenderID(a, 0);
  uint32_t rc = zvkDQ_Create(pszName, pszLib, pszSystem, a, hError);
  zvkDQ_DeleteAttr(a);
  zvkSV_DeleteErrorHandle(hError);
  return rc;
}

// Writes one entry onto such a queue as the server would: key (12 bytes)
// and record already in the server's form. The stand-in's code.
inline uint32_t writeTestQueueEntry(const char* pszName, const char* pszLib, const char* pszSystem,
                                    const char* pchKey12, const void* pRecord, uint32_t ulLen) {
  uint32_t hError = 0, hQueue = 0;
  zvkSV_CreateErrorHandle(&hError);
  uint32_t rc = zvkDQ_Open(pszName, pszLib, pszSystem, &hQueue, hError);
  if (rc == 0) {
    uint32_t hData = zvkDQ_CreateData();
    zvkDQ_SetDataAddr(hData, const_cast<void*>(pRecord), ulLen);
    zvkDQ_SetConvert(hData, 0);
    zvkDQ_SetKey(hData, pchKey12, 12);
    rc = zvkDQ_Write(hQueue, hData, 1, hError);
    zvkDQ_DeleteData(hData);
    zvkDQ_Close(hQueue);
  }
  zvkSV_DeleteErrorHandle(hError);
  return rc;
}

}  // namespace qrvntest
