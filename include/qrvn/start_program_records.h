// Records of the conversation with the server's start program. Texts are in
// the server's characters, numbers big-endian; every byte not named is 0.
#pragma once
#include "qrvn/layout.h"

#pragma pack(push, 1)

// What the PC sends (48 bytes), framed as described in start_program.cpp.
struct StartProgramRecord {
  u8 bType;              // 1 init, 2 start processors, 3 terminate
  u8 reserved1;
  u8 abRRPCount[4];      // type 2: number of processors asked for
  char achDQLib[11];     // type 2: library of the PC's queue, terminated
  char achDQName[11];    // type 1: proposed queue name; type 2: queue name
  u8 abMaxRecLen[4];     // type 2: maximum record length of the queue
  char achSysID[4];      // types 1 and 2: three digits and a terminator
  u8 bPublic;            // type 2: 2 public, else not public
  u8 reserved37[11];
};
QRVN_LAYOUT(StartProgramRecord, 48);
QRVN_AT(StartProgramRecord, abRRPCount, 2);
QRVN_AT(StartProgramRecord, achDQLib, 6);
QRVN_AT(StartProgramRecord, achDQName, 17);
QRVN_AT(StartProgramRecord, abMaxRecLen, 28);
QRVN_AT(StartProgramRecord, achSysID, 32);
QRVN_AT(StartProgramRecord, bPublic, 36);

// The start program's answer to the init record (34 bytes).
struct StationInfoRecord {
  u8 bType;                 // 1
  char achUserProfile[11];  // user profile signed on to the server
  char achDQLib[11];        // library of the PC's data queue
  char achDQName[11];       // name of the PC's data queue
};
QRVN_LAYOUT(StationInfoRecord, 34);
QRVN_AT(StationInfoRecord, achUserProfile, 1);
QRVN_AT(StationInfoRecord, achDQLib, 12);
QRVN_AT(StationInfoRecord, achDQName, 23);

// The start program's answer to a start-processors record (9 bytes).
struct RRPStartedRecord {
  u8 bType;          // 2
  u8 abServerRC[4];  // 0 for success
  char achPWSId[4];  // three characters "AAA" to "ZZZ" and a terminator
};
QRVN_LAYOUT(RRPStartedRecord, 9);
QRVN_AT(RRPStartedRecord, abServerRC, 1);
QRVN_AT(RRPStartedRecord, achPWSId, 5);

#pragma pack(pop)

enum : u8 {
  START_ACTION_INIT = 1,
  START_ACTION_TERMINATE = 3,
  START_ACTION_START_PROCESSORS = 9,
  START_ACTION_START_ONE_MORE = 10,
};

// Every message the PC sends starts with this 4-byte frame.
enum : u32 { START_FRAME_SIZE = 4 };
enum : u8 { START_FRAME_MARK1 = 0x12, START_FRAME_MARK2 = 0xFF };
