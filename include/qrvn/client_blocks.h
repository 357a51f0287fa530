// Blocks that callers of the client interface pass to the communications
// library (packed, little-endian).
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

// Lays out the request and reply blocks for synchronous calls, for returning and retrieving data,
// and for asynchronous calls. The structs are packed to one byte, so their members follow each
// other without gaps, and the checks after each struct pin its size and offsets. Changing the
// order or width of a member moves those after it and breaks the layout callers were built with.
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
// The numbers are for 4-byte pointers, and the last one counts the pointer-sized members:
// 2+4+22+4+4+4+4+4 = 48 with one pointer. For a member, it counts the pointers before it.
QRVN_LAYOUT_P(ProcessRequestBlock, 48, 1);
QRVN_AT_P(ProcessRequestBlock, ulConvId, 2, 0);
QRVN_AT_P(ProcessRequestBlock, szPgmName, 6, 0);
QRVN_AT_P(ProcessRequestBlock, ulFunctionId, 28, 0);
QRVN_AT_P(ProcessRequestBlock, ulDataVersion, 32, 0);
QRVN_AT_P(ProcessRequestBlock, pData, 36, 0);
QRVN_AT_P(ProcessRequestBlock, ulDataLen, 40, 1);
QRVN_AT_P(ProcessRequestBlock, ulWaitSecs, 44, 1);

struct ProcessReplyBlock {
  u16 usLength;
  char achRID[11];
  u32 ulRC;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
};
QRVN_LAYOUT_P(ProcessReplyBlock, 29, 1);
QRVN_AT_P(ProcessReplyBlock, achRID, 2, 0);
// The 11 bytes of achRID put ulRC at the odd offset 2+11 = 13, which holds only under the packing.
QRVN_AT_P(ProcessReplyBlock, ulRC, 13, 0);
QRVN_AT_P(ProcessReplyBlock, ulDataVersion, 17, 0);
QRVN_AT_P(ProcessReplyBlock, pData, 21, 0);
QRVN_AT_P(ProcessReplyBlock, ulDataLen, 25, 1);

struct ReturnDataBlock {
  u16 usLength;
  const char* pRID;
  u32 ulRC;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
};
QRVN_LAYOUT_P(ReturnDataBlock, 22, 2);
QRVN_AT_P(ReturnDataBlock, pRID, 2, 0);
// Here the id is a pointer and not an array, so one pointer already lies before ulRC.
QRVN_AT_P(ReturnDataBlock, ulRC, 6, 1);
QRVN_AT_P(ReturnDataBlock, ulDataVersion, 10, 1);
QRVN_AT_P(ReturnDataBlock, pData, 14, 1);
QRVN_AT_P(ReturnDataBlock, ulDataLen, 18, 2);

struct RtvDataRequestBlock {
  u16 usLength;
  const char* pRID;
  u32 ulWaitSecs;
};
QRVN_LAYOUT_P(RtvDataRequestBlock, 10, 1);
QRVN_AT_P(RtvDataRequestBlock, pRID, 2, 0);
QRVN_AT_P(RtvDataRequestBlock, ulWaitSecs, 6, 1);

struct RtvDataReplyBlock {
  u16 usLength;
  u32 ulRC;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
};
QRVN_LAYOUT_P(RtvDataReplyBlock, 18, 1);
QRVN_AT_P(RtvDataReplyBlock, ulRC, 2, 0);
QRVN_AT_P(RtvDataReplyBlock, ulDataVersion, 6, 0);
QRVN_AT_P(RtvDataReplyBlock, pData, 10, 0);
QRVN_AT_P(RtvDataReplyBlock, ulDataLen, 14, 1);

struct AsyncRequestBlock {
  u16 usLength;
  u32 ulConvId;
  char szPgmName[22];
  u32 ulFunctionId;
  u32 ulDataVersion;
  void* pData;
  u32 ulDataLen;
  uptr hwnd;
  u16 usMsg;
};
// The window handle is pointer-sized too and counts beside pData, hence 2.
QRVN_LAYOUT_P(AsyncRequestBlock, 50, 2);
QRVN_AT_P(AsyncRequestBlock, ulConvId, 2, 0);
QRVN_AT_P(AsyncRequestBlock, szPgmName, 6, 0);
QRVN_AT_P(AsyncRequestBlock, ulFunctionId, 28, 0);
QRVN_AT_P(AsyncRequestBlock, ulDataVersion, 32, 0);
QRVN_AT_P(AsyncRequestBlock, pData, 36, 0);
QRVN_AT_P(AsyncRequestBlock, ulDataLen, 40, 1);
QRVN_AT_P(AsyncRequestBlock, hwnd, 44, 1);
QRVN_AT_P(AsyncRequestBlock, usMsg, 48, 2);

#pragma pack(pop)
