// Manager side: the end of the manager and of a stop of everything.
#pragma once
#include <windows.h>
#include "qrvn/qrvncsw.h"

// Manager state 21 and the control blocks reset.
void cmCompleteTermination(void);

// How long the exit routine gives stopping systems (test builds shorten it).
void cmSetExitStopWaitMs(DWORD ulMs);
