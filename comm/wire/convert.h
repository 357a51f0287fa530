// Conversion between the PC's and the server's forms: character arrays
// (PC code page <-> server character set) and streams of data packets.
#pragma once
#include "qrvn/layout.h"

enum : u32 { CONVERT_TO_SERVER = 1, CONVERT_TO_PC = 2 };

extern "C" {

// *pulRoom: in, the room of the target; out, the length written (or, with
// code 4, the room needed).
u16 cbAscToEbcCharArray(char* pTarget, const char* pSource, u32* pulRoom, u32 ulSourceLen);
u16 cbEbcToAscCharArray(char* pTarget, const char* pSource, u32* pulRoom, u32 ulSourceLen);

// One packet; *pulRoom: in, bytes free; out, bytes written or bytes needed.
u16 csConvertPacket(u32 ulDirection, u8* pTarget, u32* pulRoom, const u8* pSource, u32 ulSourceLeft);
// A whole stream to server form into a new malloc'ed buffer (0 when the
// stream is empty or the conversion failed); the buffer belongs to the caller.
u16 csConvertToJRVDataBuf(u8** ppOut, u32* pulOutLen, const u8* pSource, u32 ulSourceLen);
// A whole stream to PC form into a target of fixed room.
u16 csConvertToPWSDataBuf(u8* pTarget, u32* pulLen, const u8* pSource, u32 ulSourceLen);
// The PC's double-byte blank (both bytes 0 on a single-byte PC).
u16 cpGetDBSpaceValues(u8* pbFirst, u8* pbSecond);

}  // extern "C"
