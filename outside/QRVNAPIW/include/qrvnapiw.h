// QRVNAPIW: one attribute of a server object, read through the object
// services of the process (QRVNOSW) with the conversation given.
#pragma once
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// The attribute into the buffer; *pulBytes (when given) gets the bytes
// returned or needed, *pulCount the number of values. 0 on success, else
// the object services' code.
uint16_t qrvnRtvObjectAttribute(uint32_t ulConvId, const char* pszObjectId, uint16_t usAttrId, uint32_t ulBufLen,
                                uint32_t* pulBytes, uint32_t* pulCount, void* pBuffer);
typedef uint16_t (*QRVN_RTV_OBJECT_ATTRIBUTE)(uint32_t, const char*, uint16_t, uint32_t, uint32_t*, uint32_t*,
                                              void*);

#ifdef __cplusplus
}
#endif
