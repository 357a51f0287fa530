// The best digital member of a key object.
#pragma once
#include "qrvn/layout.h"

#ifdef __cplusplus
extern "C" {
#endif

// The member id (21 bytes) of the best-ranked member whose type begins with
// "UMD"; 5 when the key has none.
u16 ogKeyToDigital(u32 ulConvId, const char* pszKeyId, char* pszMemberId);

#ifdef __cplusplus
}
#endif

namespace objsvc {

constexpr u16 ATTR_ID_TYPE = 1;
constexpr u32 TYPE_LEN = 9;

}  // namespace objsvc
