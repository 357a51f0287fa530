// Hands one request of the server to the object services' handler of its
// function: the request data converted to PC form in a block that carries
// the request's head, and a conversation id of the request's system for the
// time of the call.
#pragma once
#include "qrvn/control_blocks.h"
#include "qrvn/inbound_request.h"

#pragma pack(push, 1)

// The communications library's record of a request of the server being
// received, as far as this library reads and changes it.
struct ServerRequestRecord {
  char achRID[11];
  u8* pData;  // malloc'ed by the receive loop; 0 without data
  u32 ulTotalLen;
  u32 ulRcvdLen;
  u32 ulLeftLen;
  u32 ulDataVersion;
  char szPgmName[22];
  u32 ulFunctionId;
  void* pNext;
};
QRVN_LAYOUT(ServerRequestRecord, 61);
QRVN_AT(ServerRequestRecord, pData, 11);
QRVN_AT(ServerRequestRecord, ulTotalLen, 15);
QRVN_AT(ServerRequestRecord, ulDataVersion, 27);
QRVN_AT(ServerRequestRecord, szPgmName, 31);
QRVN_AT(ServerRequestRecord, ulFunctionId, 53);

#pragma pack(pop)

namespace ctw {

// Code for a request that no handler takes (the receive loop answers it).
constexpr u16 RC_NOT_PLACED = 1026;

// What the dispatch uses of its neighbours.
struct DispatchPeers {
  // The communications library's conversion of received data (use 4: a
  // global block with the data at offset 51). It takes the input buffer over.
  u16 (*pfnConvert)(u32 ulUse, u32 ulDataVersion, u32* pulLength, u32* pulBuffer);
  // A conversation id of the system, and its release.
  u16 (*pfnNewConvId)(u32* pulConvId, JRVSysStruct* pSys, u32 ulNoCount);
  u16 (*pfnReleaseConvId)(u32 ulConvId, void* pv);
  // The handler of a function id, or null.
  InboundRequestHandlerFn (*pfnHandlerFor)(u32 ulFunctionId);
};

// 0 when a handler was called (it has answered); otherwise the code with
// which the receive loop answers, and no handler ran. The request's data is
// taken over (its pData is 0 afterwards) once it was handed to the
// conversion.
u16 dispatchServerRequest(const DispatchPeers& peers, ServerRequestRecord* pReq, JRVSysStruct* pSys);

}  // namespace ctw
