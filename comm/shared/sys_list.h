// The list of system blocks hanging from the anchor.
#pragma once
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"

void cbResetJRVSysList(void);

// Traces a system that is not in its running state.
void traceNotRunning(const qrvn::TraceScope& fn, const JRVSysStruct* pSys);

// The communication state of a system block. The block's communication
// thread writes it through cbSetCommState; at the manager's exit the exit
// routine sets what is left to stopped inside cbKeepCommStates, and from
// then on no thread of this process changes a state again: the threads end
// with the process, and one that ran on after the exit routine must not
// leave a block in a passing state. cbResetCtrlBlks lets the states go.
void cbSetCommState(JRVSysStruct* pSys, u16 usState);
void cbKeepCommStates(void (*pfnLast)(void* pv), void* pv);
void cbReleaseCommStates(void);
