// The communications double: conversation ids from 1, released by
// caStopKDXComm; information 1 the profile (QRVNUSER unless the test sets
// one), 2 the drive "H", 3 the system (CS_DOUBLE_DEFAULT_SYSTEM when none
// was named); an id that is not issued gives 1032 (not running).
#pragma once
#include <stdint.h>

#define CS_DOUBLE_DEFAULT_SYSTEM "KDXSYS1"

// Exports of the double besides its log and script:
//   csReset()              ids from 1 again, none issued, the default profile
//   csSetProfile(text)     the profile that information 1 gives
//   csIssuedCount()        conversation ids issued and not released
extern "C" {
void csReset(void);
void csSetProfile(const char* pszProfile);
uint32_t csIssuedCount(void);
}
