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

// The fields of an object's general record (attribute 17) that the data
// file search reads, at their offsets in the record.
constexpr u32 GENERAL_RECORD_LEN = 887;
constexpr u32 GENERAL_TYPE_AT = 123;       // char[9]
constexpr u32 GENERAL_PC_PATH_AT = 463;    // char[260]
constexpr u32 GENERAL_REPO_PATH_AT = 723;  // char[80]
constexpr u16 ATTR_ID_TYPE = 1;
constexpr u16 ATTR_ID_GENERAL_RECORD = 17;

}  // namespace objsvc
