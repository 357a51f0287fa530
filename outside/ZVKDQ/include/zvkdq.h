// ZVKDQ: the client suite's keyed data queues on the server system.
// Object-making calls (zvkDQ_CreateAttr, zvkDQ_CreateData) return a handle,
// 0 meaning failure; every other call returns 0 on success and a code of
// the stand-in otherwise (the text of the failure goes to the error handle).
// Keys and records pass as raw bytes: with conversion off (the only mode
// the library uses) they are already in the server's form.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum {
  ZVKDQ_OK = 0,
  ZVKDQ_NO_QUEUE = 6002,    // a write or read named a queue that does not exist
  ZVKDQ_NO_DATA = 6017,     // the read's wait ran out with no matching entry
  ZVKDQ_PENDING = 6027,     // the read is still waiting
};

enum { ZVKDQ_SEARCH_EQUAL = 1, ZVKDQ_SEARCH_GREATER_OR_EQUAL = 4 };

uint32_t zvkDQ_CreateAttr(void);
uint32_t zvkDQ_DeleteAttr(uint32_t hAttr);
uint32_t zvkDQ_SetMaxRecLen(uint32_t hAttr, uint32_t ulMaxRecLen);
uint32_t zvkDQ_SetOrder(uint32_t hAttr, uint32_t ulOrder);           // 2: keyed
uint32_t zvkDQ_SetKeySize(uint32_t hAttr, uint32_t ulKeySize);
uint32_t zvkDQ_SetAuthority(uint32_t hAttr, uint32_t ulAuthority);   // 1 or 2 (public)
uint32_t zvkDQ_SetForceToStorage(uint32_t hAttr, uint32_t ulForce);
uint32_t zvkDQ_SetSenderID(uint32_t hAttr, uint32_t ulSenderID);

uint32_t zvkDQ_Create(const char* pszName, const char* pszLib, const char* pszSystem, uint32_t hAttr,
                      uint32_t hError);
uint32_t zvkDQ_Delete(const char* pszName, const char* pszLib, const char* pszSystem, uint32_t hError);
// Open names the queue for the calls that follow and asks the server
// nothing; whether the queue exists is found by the first write or read.
uint32_t zvkDQ_Open(const char* pszName, const char* pszLib, const char* pszSystem, uint32_t* phQueue,
                    uint32_t hError);
uint32_t zvkDQ_Close(uint32_t hQueue);

uint32_t zvkDQ_CreateData(void);
uint32_t zvkDQ_DeleteData(uint32_t hData);
// Write: the record. Read: the buffer that receives the entry (an entry
// longer than it is refused, never cut or written past the buffer).
uint32_t zvkDQ_SetDataAddr(uint32_t hData, void* pBuffer, uint32_t ulLength);
uint32_t zvkDQ_SetConvert(uint32_t hData, uint32_t ulConvert);
uint32_t zvkDQ_SetKey(uint32_t hData, const void* pKey, uint32_t ulKeyLen);
uint32_t zvkDQ_SetSearchOrder(uint32_t hData, uint16_t usSearchOrder);

uint32_t zvkDQ_Write(uint32_t hQueue, uint32_t hData, uint32_t ulFlag, uint32_t hError);
// lWaitSecs: -1 no limit, 0 no wait, N seconds.
uint32_t zvkDQ_AsyncRead(uint32_t hQueue, uint32_t hData, int32_t lWaitSecs, uint32_t* phRead, uint32_t hError);
// ZVKDQ_PENDING while waiting, ZVKDQ_NO_DATA when the wait ran out, 0 when
// an entry was received (the read handle is then finished).
uint32_t zvkDQ_CheckData(uint32_t hRead, uint32_t hError);
uint32_t zvkDQ_GetRetKey(uint32_t hData, void* pKey12);
uint32_t zvkDQ_GetDataLen(uint32_t hData, uint32_t* pulLength);

#ifdef __cplusplus
}
#endif
