// The conversation-id table: chained blocks of 100 entries in the heap.
#pragma once
#include "qrvn/qrvncsw.h"

u16 cbInitConvBlk(ConvIdBlock** ppBlock);
u16 cbAddConvId(u32 ulConvId, JRVSysStruct* pSys);
u16 cbRetSysFromConvId(u32 ulConvId, JRVSysStruct** ppSys);
u16 cbDeallocConvId(u32 ulConvId);
JRVSysStruct* cbRemoveConvId(u32 ulConvId);
void cbRemoveConvIdsSystem(JRVSysStruct* pSys);
void cbResetConvIds(void);
