// The road to the communications library: caProcessSync for every request,
// caRtvKDXCommInfo for the drive letter of the server's folder share and
// caReturnData for the answers to the server's own requests.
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

// caReturnData: the answer to a request of the server.
using ReturnDataFn = u16 (*)(ReturnDataBlock* pRet, const char* pszKeyPrefix, u32 ulUsePrefix);
u16 returnData(ReturnDataBlock* pRet, const char* pszKeyPrefix, u32 ulUsePrefix);
void setReturnData(ReturnDataFn pfnReturnData);

// The drive letter mapped to the server's folder share.
u16 shareDriveLetter(u32 ulConvId, char* pchLetter);

}  // namespace objsvc
