// What travels over a system's keyed data queue: request ids and keys, the
// 128-byte record header (server form: big-endian numbers, texts in the
// server's character set), the blocks that carry a request or an answer
// between the client interface and the transport, and the data packets.
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

// Request id: type letter, 4-digit counter, PC id, system id.
enum : u32 { RID_LEN = 11, PRID_LEN = 12, DQ_HEADER_LEN = 128, DQ_DEFAULT_MAX_REC_LEN = 8320 };

struct RID {
  char chType;            // 'S', 'A', 'R', 'Z' or '9'
  char achReqCounter[4];
  char achPWSId[3];
  char achSysID[3];
};
QRVN_LAYOUT(RID, 11);
QRVN_AT(RID, achReqCounter, 1);
QRVN_AT(RID, achPWSId, 5);
QRVN_AT(RID, achSysID, 8);

// Key: prefix letter and request id.
struct PRID {
  char chPrefix;          // 'A', 'B', 'S' or 'X'
  RID rid;
};
QRVN_LAYOUT(PRID, 12);
QRVN_AT(PRID, rid, 1);

// Header of a request ("KDX/JRV000").
struct DataQueueRequestHeader {
  char achEntryType[10];
  char achPgmName[21];
  u8 reserved31;
  u32 ulFunctionId;
  u32 ulDataVersion;
  u32 ulTotalData;
  u32 ulDataLength;
  u32 ulBytesLeft;
  u8 reserved52[76];
};
QRVN_LAYOUT(DataQueueRequestHeader, 128);
QRVN_AT(DataQueueRequestHeader, achPgmName, 10);
QRVN_AT(DataQueueRequestHeader, reserved31, 31);
QRVN_AT(DataQueueRequestHeader, ulFunctionId, 32);
QRVN_AT(DataQueueRequestHeader, ulDataVersion, 36);
QRVN_AT(DataQueueRequestHeader, ulTotalData, 40);
QRVN_AT(DataQueueRequestHeader, ulDataLength, 44);
QRVN_AT(DataQueueRequestHeader, ulBytesLeft, 48);
QRVN_AT(DataQueueRequestHeader, reserved52, 52);

// Header of a return ("KDX/JRV001") or an error return ("KDX/JRV002").
struct DataQueueReturnHeader {
  char achEntryType[10];
  u8 reserved10[2];
  u32 ulReturnCode;
  u32 ulDataVersion;
  u32 ulTotalData;
  u32 ulDataLength;
  u32 ulBytesLeft;
  u8 reserved32[96];
};
QRVN_LAYOUT(DataQueueReturnHeader, 128);
QRVN_AT(DataQueueReturnHeader, reserved10, 10);
QRVN_AT(DataQueueReturnHeader, ulReturnCode, 12);
QRVN_AT(DataQueueReturnHeader, ulDataVersion, 16);
QRVN_AT(DataQueueReturnHeader, ulTotalData, 20);
QRVN_AT(DataQueueReturnHeader, ulDataLength, 24);
QRVN_AT(DataQueueReturnHeader, ulBytesLeft, 28);
QRVN_AT(DataQueueReturnHeader, reserved32, 32);

union DataQueueRecordHeader {
  char achEntryType[10];
  DataQueueRequestHeader req;
  DataQueueReturnHeader ret;
  u8 ab[128];
};
QRVN_LAYOUT(DataQueueRecordHeader, 128);

// A request on its way from the client interface to the sender.
struct SendRequestBlock {
  u8* pData;
  u32 ulDataLen;
  u32 ulDataVersion;
  char achKey[13];        // 'A' + request id, terminated
  char achPgmName[22];    // blank-padded to 21 characters
  u32 ulFunctionId;
};
QRVN_LAYOUT_P(SendRequestBlock, 51, 1);
QRVN_AT_P(SendRequestBlock, ulDataLen, 4, 1);
QRVN_AT_P(SendRequestBlock, ulDataVersion, 8, 1);
QRVN_AT_P(SendRequestBlock, achKey, 12, 1);
QRVN_AT_P(SendRequestBlock, achPgmName, 25, 1);
QRVN_AT_P(SendRequestBlock, ulFunctionId, 47, 1);

// An answer to send, or the answer being retrieved.
struct DQDataBlock {
  u8* pData;
  u32 ulDataLen;
  u32 ulDataVersion;
  char achKey[13];
  u32 ulRC;
  u32 ulWait;             // retrieval: seconds for the first record; all bits set: no limit
};
QRVN_LAYOUT_P(DQDataBlock, 33, 1);
QRVN_AT_P(DQDataBlock, ulDataLen, 4, 1);
QRVN_AT_P(DQDataBlock, ulDataVersion, 8, 1);
QRVN_AT_P(DQDataBlock, achKey, 12, 1);
QRVN_AT_P(DQDataBlock, ulRC, 25, 1);
QRVN_AT_P(DQDataBlock, ulWait, 29, 1);

// One entry to write; the key is already in the server's character set.
struct DQItem {
  u8* pData;
  u32 ulDataLen;
  char achKey[13];
};
QRVN_LAYOUT_P(DQItem, 21, 1);
QRVN_AT_P(DQItem, ulDataLen, 4, 1);
QRVN_AT_P(DQItem, achKey, 8, 1);

// One keyed read. achKey: in, the search key in server form; out, the key of
// the entry read in PC form. ulDataLen: in, the buffer size; out, the length.
struct DQReadBlock {
  u8* pData;
  u32 ulDataLen;
  char achKey[13];
  u16 usSearchOrder;      // 1 equal key, 4 the receive loop's read
};
QRVN_LAYOUT_P(DQReadBlock, 23, 1);
QRVN_AT_P(DQReadBlock, ulDataLen, 4, 1);
QRVN_AT_P(DQReadBlock, achKey, 8, 1);
QRVN_AT_P(DQReadBlock, usSearchOrder, 21, 1);

// Head of one data packet of version-1 data; packets follow without gaps.
struct DataPacket {
  u32 ulLL;               // length including this 8-byte head
  u16 usPktFormat;        // 0 raw, 1 characters, 2 u16 array, 3 u32 array
  u16 usCodePoint;
};
QRVN_LAYOUT(DataPacket, 8);
QRVN_AT(DataPacket, usPktFormat, 4);
QRVN_AT(DataPacket, usCodePoint, 6);

enum : u16 { PKT_RAW = 0, PKT_CHARS = 1, PKT_U16 = 2, PKT_U32 = 3 };

#pragma pack(pop)

// Entry types and special keys (PC form).
#define DQ_ENTRY_REQUEST "KDX/JRV000"
#define DQ_ENTRY_RETURN "KDX/JRV001"
#define DQ_ENTRY_ERROR_RETURN "KDX/JRV002"
#define DQ_KEY_RRP_FREE "FFFFFFFFFFFF"
#define DQ_KEY_RECEIVE_LOOP "Z           "
#define DQ_KEY_TERMINATION "ZZZZZZZZZZZZ"
