// The road to the communications library: caProcessSync for every request
// and caRtvKDXCommInfo for the drive letter of the server's folder share.
// The test build can put a fake in their place.
#pragma once
#include "qrvn/client_blocks.h"

namespace objsvc {

using ProcessSyncFn = u16 (*)(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply, u32 ulUnused);
using RtvCommInfoFn = u16 (*)(u32 ulConvId, u16 usInfoId, char* pszOut, u32 ulUnused);

u16 processSync(ProcessRequestBlock* pReq, ProcessReplyBlock* pReply);
u16 rtvCommInfo(u32 ulConvId, u16 usInfoId, char* pszOut);

// Null restores the communications library's function.
void setClientRoad(ProcessSyncFn pfnProcessSync, RtvCommInfoFn pfnRtvCommInfo);

// The drive letter mapped to the server's folder share.
u16 shareDriveLetter(u32 ulConvId, char* pchLetter);

}  // namespace objsvc
