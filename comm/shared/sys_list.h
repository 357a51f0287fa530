// The list of system blocks hanging from the anchor.
#pragma once
#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"

void cbResetJRVSysList(void);

// Traces a system that is not in its running state.
void traceNotRunning(const qrvn::TraceScope& fn, const JRVSysStruct* pSys);
