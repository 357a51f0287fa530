// The search for an object's data file, as obResolveFilename makes it, for
// the routines of this library that also need to know whose file it is.
#pragma once
#include "qrvn/object_files.h"

namespace objsvc {

// obResolveFilename, and with pszFileObject (21 bytes) the id of the object
// whose file is looked for: the object itself, or for a key object its best
// digital member. It is written when the object's record was read.
u16 resolveFilename(u32 ulConvId, char* pszObjectId, FileInfoBlock* pFileInfo, u16 usFormat, u32 ulBufLen,
                    u32* pulBytesNeeded, u32* pulNamesReturned, char* pBuffer, char* pszFileObject);

}  // namespace objsvc
