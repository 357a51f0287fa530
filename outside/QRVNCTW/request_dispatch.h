// Hands one request of the server to the object services' handler of its
// function: the request data converted to PC form in a block that carries
// the request's head, and a conversation id of the request's system for the
// time of the call.
#pragma once
#include "qrvn/control_blocks.h"
#include "qrvn/inbound_request.h"
#include "qrvn/transport_blocks.h"

namespace ctw {

// Code for a request that no handler takes (the receive loop answers it).
constexpr u16 RC_NOT_PLACED = 1026;

// What the dispatch uses of its neighbours.
struct DispatchPeers {
  // The communications library's conversion of received data (use 4: a
  // global block with the data right after the head). It takes the input buffer over.
  u16 (*pfnConvert)(u32 ulUse, u32 ulDataVersion, u32* pulLength, uptr* pulBuffer);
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
u16 dispatchServerRequest(const DispatchPeers& peers, JRVReqStruct* pReq, JRVSysStruct* pSys);

}  // namespace ctw
