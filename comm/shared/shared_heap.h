// The shared heap "CPMSHAREME": creation, attach, allocation and reset.
#pragma once
#include "qrvn/control_blocks.h"

u16 cbInitCtrlBlks(void);
void cbInitCtrlBlkSharedMem(void** ppAddress, u32 ulSize);
void cbAttachCtrlBlk(void);
void* cbAllocCtrlBlkMem(u32 ulSize);
u16 cbFreeCtrlBlkMem(void* pBlock, u32 ulSize);
u16 cbResetCtrlBlks(void);
void cbDestroyCtrlBlks(void);
