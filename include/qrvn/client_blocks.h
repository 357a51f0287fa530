// Blocks that callers of the client interface pass to the communications
// library (packed, little-endian).
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

struct ProcessRequestBlock {
  u16 usLength;
  u32 ulConvId;
  char szPgmName[22];
  u32 ulFunctionId;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
  u32 ulWaitSecs;
};
QRVN_LAYOUT(ProcessRequestBlock, 48);
QRVN_AT(ProcessRequestBlock, ulConvId, 2);
QRVN_AT(ProcessRequestBlock, szPgmName, 6);
QRVN_AT(ProcessRequestBlock, ulFunctionId, 28);
QRVN_AT(ProcessRequestBlock, ulDataVersion, 32);
QRVN_AT(ProcessRequestBlock, pData, 36);
QRVN_AT(ProcessRequestBlock, ulDataLen, 40);
QRVN_AT(ProcessRequestBlock, ulWaitSecs, 44);

struct ProcessReplyBlock {
  u16 usLength;
  char achRID[11];
  u32 ulRC;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
};
QRVN_LAYOUT(ProcessReplyBlock, 29);
QRVN_AT(ProcessReplyBlock, achRID, 2);
QRVN_AT(ProcessReplyBlock, ulRC, 13);
QRVN_AT(ProcessReplyBlock, ulDataVersion, 17);
QRVN_AT(ProcessReplyBlock, pData, 21);
QRVN_AT(ProcessReplyBlock, ulDataLen, 25);

struct ReturnDataBlock {
  u16 usLength;
  const char* pRID;
  u32 ulRC;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
};
QRVN_LAYOUT(ReturnDataBlock, 22);
QRVN_AT(ReturnDataBlock, pRID, 2);
QRVN_AT(ReturnDataBlock, ulRC, 6);
QRVN_AT(ReturnDataBlock, ulDataVersion, 10);
QRVN_AT(ReturnDataBlock, pData, 14);
QRVN_AT(ReturnDataBlock, ulDataLen, 18);

struct RtvDataRequestBlock {
  u16 usLength;
  const char* pRID;
  u32 ulWaitSecs;
};
QRVN_LAYOUT(RtvDataRequestBlock, 10);
QRVN_AT(RtvDataRequestBlock, pRID, 2);
QRVN_AT(RtvDataRequestBlock, ulWaitSecs, 6);

struct RtvDataReplyBlock {
  u16 usLength;
  u32 ulRC;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
};
QRVN_LAYOUT(RtvDataReplyBlock, 18);
QRVN_AT(RtvDataReplyBlock, ulRC, 2);
QRVN_AT(RtvDataReplyBlock, ulDataVersion, 6);
QRVN_AT(RtvDataReplyBlock, pData, 10);
QRVN_AT(RtvDataReplyBlock, ulDataLen, 14);

struct AsyncRequestBlock {
  u16 usLength;
  u32 ulConvId;
  char szPgmName[22];
  u32 ulFunctionId;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
  u32 hwnd;
  u16 usMsg;
};
QRVN_LAYOUT(AsyncRequestBlock, 50);
QRVN_AT(AsyncRequestBlock, ulConvId, 2);
QRVN_AT(AsyncRequestBlock, szPgmName, 6);
QRVN_AT(AsyncRequestBlock, ulFunctionId, 28);
QRVN_AT(AsyncRequestBlock, ulDataVersion, 32);
QRVN_AT(AsyncRequestBlock, pData, 36);
QRVN_AT(AsyncRequestBlock, ulDataLen, 40);
QRVN_AT(AsyncRequestBlock, hwnd, 44);
QRVN_AT(AsyncRequestBlock, usMsg, 48);

#pragma pack(pop)
