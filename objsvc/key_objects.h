// The ranked members of a key object for a caller that knows only how much
// room it has for them, not a buffer: the server's request to resolve a key
// object, whose room is the server's number.
#pragma once
#include <vector>

#include "qrvn/object_files.h"

namespace objsvc {

// okResolveKeyObject (variant 0, format 1) with room for ulRoom bytes of
// rows. The rows are allocated in *pRows once the reply has told how many
// members there are: never more than the members, so that the room alone
// never sizes an allocation. *pRows holds the rows written.
u16 resolveKeyObjectRows(u32 ulConvId, const char* pszKeyId, KeySelectionCriteria* pCriteria, u32 ulRoom,
                         u32* pulBytesNeeded, std::vector<KeyMemberEntry>* pRows);

}  // namespace objsvc
