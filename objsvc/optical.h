// Data on optical storage, which only the server reaches.
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

enum OpticalOperation : u16 { OPTICAL_COPY = 1, OPTICAL_MOVE = 2, OPTICAL_DELETE = 3 };

// One request of function 20; the server does the whole operation.
u16 obCopyMoveDelOptical(u32 ulConvId, u16 usOperation, u16 usSourceKind, const char* pszSource,
                         u16 usTargetKind, const char* pszTarget, u16 usOverwrite);

}  // namespace objsvc
