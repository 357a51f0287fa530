// Exports of the communications configuration library QRVNCAW.DLL, for a
// control panel. System names are at most 255 characters; longer ones (and
// null) are refused: starts and stops do nothing, readers answer their
// defaults and setters write nothing (they answer 0x0F01).
#pragma once
#include "qrvn/layout.h"

#ifdef __cplusplus
extern "C" {
#endif

u16 QRVNIsKDXInstalled(void);                                      // #1
u16 QRVNStartKDXSystemCommunications(const char* pszSystem);       // #2
u16 QRVNStopKDXSystemCommunications(const char* pszSystem);        // #3
u16 QRVNGetRRPValue(const char* pszSystem);                        // #4
u16 QRVNSetRRPValue(const char* pszSystem, u16 usCount);           // #5
u16 QRVNGetBufferSizeValue(const char* pszSystem);                 // #6
u16 QRVNSetBufferSizeValue(const char* pszSystem, u16 usKBytes);   // #7
u16 QRVNIsSystemPublic(const char* pszSystem);                     // #8
u16 QRVNSetSystemPublic(const char* pszSystem, u16 usPublic);      // #9
u16 QRVNIsPWSAccesibleFromJRV(const char* pszSystem);              // #10
u16 QRVNSetPWSAccesibleFromJRV(const char* pszSystem, u16 usFlag); // #11
u16 QRVNIsSystemDefault(const char* pszSystem);                    // #12
// *ppszBuffer: a buffer of at least 255 bytes; receives at most 254
// characters and a zero byte, and is left as it is when no default is set
// or the default does not fit.
u16 QRVNGetDefaultSystem(char** ppszBuffer);                       // #13
u16 QRVNSetDefaultSystem(const char* pszSystem);                   // #14
u16 QRVNIsKDXStarted(const char* pszSystem);                       // #15
u16 QRVNUncheckDefaultSystem(const char* pszSystem);               // #16

#ifdef __cplusplus
}
#endif
