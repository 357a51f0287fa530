// The extra exports of the test build of the communications library.
#pragma once
#include "qrvn/qrvncsw.h"

extern "C" {
void* qtAllocCtrlBlkMem(u32 ulSize);
void qtFreeCtrlBlkMem(void* pBlock, u32 ulSize);
// The heap's guard: the bytes it adds to every block, the faults it found
// in all processes, and a check of every block of the heap (the number of
// damaged blocks found).
u32 qtHeapBlockOverhead(void);
u32 qtHeapGuardFaults(void);
u32 qtCheckCtrlBlks(void);
u32 qtHeapUsed(void);
u16 qtResetCtrlBlks(void);
void qtSetNextSysID(const char* pszId);
u32 qtFatalError(void);
u32 qtAttachCount(void);
u16 qtConvIdLookup(u32 ulConvId, JRVSysStruct** ppSys);
u16 qtConvIdRelease(u32 ulConvId);
void qtRemoveConvIdsSystem(JRVSysStruct* pSys);
u16 qtInitAsyncRetStruct(AsyncRetStruct** pp);
void qtAddAsyncRetStruct(AsyncRetStruct* p);
NamedAsyncStruct* qtInitNamedAsync(const char* pszName);
ThirdPartyStruct* qtInit3rdParty(const char* pszPgm);
}
