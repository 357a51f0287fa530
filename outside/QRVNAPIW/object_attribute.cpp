// One attribute through the object services, variant 1.
#include "qrvnapiw.h"

#include "qrvn/qrvnosw.h"

// Passes the caller's arguments on unchanged behind a fixed 1 and returns the resulting code as it
// is; nothing is checked here.
extern "C" uint16_t qrvnRtvObjectAttribute(uint32_t ulConvId, const char* pszObjectId, uint16_t usAttrId,
                                           uint32_t ulBufLen, uint32_t* pulBytes, uint32_t* pulCount,
                                           void* pBuffer) {
  return ooRtvObjectAttribute(1, ulConvId, pszObjectId, usAttrId, ulBufLen, pulBytes, pulCount, pBuffer);
}
