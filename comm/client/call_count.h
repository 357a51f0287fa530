// The per-process count of client calls in progress (the initialise counts
// itself in and out).
#pragma once
#include <windows.h>
#include "qrvn/layout.h"

u16 caAddExitRoutine(void);
u16 caRemoveExitRoutine(void);

// Puts another mutex in the count's place and gives back the one before
// (for tests that make the count fail).
HANDLE caReplaceCallCountMutex(HANDLE hMutex);
