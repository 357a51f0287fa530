// A request that the server sends to the PC, as the request processor hands
// it to the object services' handlers: a 51-byte head followed, in the same
// block, by the request's parameter stream in PC form.
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

struct InboundRequestBlock {
  u16 usLength;          // 51
  char achRID[11];       // the server's request id; the answer names it
  char szPgmName[22];    // the server program that sent the request
  u32 ulFunctionId;      // 10 copy, 12 move, 13 delete, 14 resolve a key object
  u32 ulDataVersion;     // 1
  void* pData;           // the parameter stream
  u32 ulDataLen;
};
QRVN_LAYOUT_P(InboundRequestBlock, 51, 1);
QRVN_AT_P(InboundRequestBlock, achRID, 2, 0);
QRVN_AT_P(InboundRequestBlock, szPgmName, 13, 0);
QRVN_AT_P(InboundRequestBlock, ulFunctionId, 35, 0);
QRVN_AT_P(InboundRequestBlock, ulDataVersion, 39, 0);
QRVN_AT_P(InboundRequestBlock, pData, 43, 0);
QRVN_AT_P(InboundRequestBlock, ulDataLen, 47, 1);

#pragma pack(pop)

// Function ids of the server's requests to the PC.
enum InboundFunctionId : u32 {
  INBOUND_COPY_OBJECT_DATA = 10,
  INBOUND_MOVE_OBJECT_DATA = 12,
  INBOUND_DELETE_OBJECT_DATA = 13,
  INBOUND_RESOLVE_KEY_OBJECT = 14,
};

#ifdef __cplusplus
extern "C" {
#endif

// A handler answers the request itself (exactly once) and returns nothing.
typedef void (*InboundRequestHandlerFn)(InboundRequestBlock* pRequest, u32 ulConvId);

void o4CopyObjectData(InboundRequestBlock* pRequest, u32 ulConvId);
void o4MoveObjectData(InboundRequestBlock* pRequest, u32 ulConvId);
void o4DeleteObjectData(InboundRequestBlock* pRequest, u32 ulConvId);
void o4ResolveKeyObject(InboundRequestBlock* pRequest, u32 ulConvId);

#ifdef __cplusplus
}
#endif
