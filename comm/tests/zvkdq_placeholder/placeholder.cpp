// Stands in for the client suite's data-queue library where the build has
// none: every operation fails, so that the communications library links
// and loads; tests give it a queue of their own.
#include "zvkdq.h"

extern "C" {
// The result is a handle, not a return code, so failure shows as 0 here, where the calls that
// return a code give 1.
uint32_t zvkDQ_CreateAttr(void) { return 0; }
uint32_t zvkDQ_DeleteAttr(uint32_t) { return 0; }
uint32_t zvkDQ_SetMaxRecLen(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_SetOrder(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_SetKeySize(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_SetAuthority(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_SetForceToStorage(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_SetSenderID(uint32_t, uint32_t) { return 1; }
// DataQueueCalls has no entry for this call or for the attribute calls, so a test's own queue does
// not replace them.
uint32_t zvkDQ_Create(const char*, const char*, const char*, uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_Delete(const char*, const char*, const char*, uint32_t) { return 1; }
uint32_t zvkDQ_Open(const char*, const char*, const char*, uint32_t* phQueue, uint32_t) {
  // The handle is cleared although the call fails, so a caller that ignores the return code finds
  // 0 and not an unset value; a null pointer is accepted.
  if (phQueue) *phQueue = 0;
  return 1;
}
uint32_t zvkDQ_Close(uint32_t) { return 1; }
// As with the attributes, 0 stands for no handle.
uint32_t zvkDQ_CreateData(void) { return 0; }
uint32_t zvkDQ_DeleteData(uint32_t) { return 1; }
uint32_t zvkDQ_SetDataAddr(uint32_t, void*, uint32_t) { return 1; }
uint32_t zvkDQ_SetConvert(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_SetKey(uint32_t, const void*, uint32_t) { return 1; }
uint32_t zvkDQ_SetSearchOrder(uint32_t, uint16_t) { return 1; }
uint32_t zvkDQ_Write(uint32_t, uint32_t, uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_AsyncRead(uint32_t, uint32_t, int32_t, uint32_t* phRead, uint32_t) {
  // No read is started, so its handle is cleared too.
  if (phRead) *phRead = 0;
  return 1;
}
uint32_t zvkDQ_CheckData(uint32_t, uint32_t) { return 1; }
uint32_t zvkDQ_GetRetKey(uint32_t, void*) { return 1; }
uint32_t zvkDQ_GetDataLen(uint32_t, uint32_t* pulLength) {
  // A caller that sizes a buffer from the length gets 0, not leftover stack contents.
  if (pulLength) *pulLength = 0;
  return 1;
}
}
