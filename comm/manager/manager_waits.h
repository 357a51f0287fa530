// Waits of the manager control, from the one header of time-outs. The
// shipped library keeps these values; only the test build's extra exports
// shorten the start-up wait and the exit routine's wait.
#pragma once
#include <windows.h>

#include "qrvn/comm_timeouts.h"

// How long a starting client waits for the manager's "STARTED".
DWORD cmStartedWaitMs(void);
void cmSetStartedWaitMs(DWORD ulMs);

enum : DWORD {
  CM_STARTED_WAIT_MS = MANAGER_STARTED_WAIT_MS,
  CM_CALL_COUNT_WAIT_MS = CALL_COUNT_WAIT_MS,
  CM_COMM_SETTLE_WAIT_MS = COMM_SETTLE_WAIT_MS,
  CM_COMM_SETTLE_POLL_MS = COMM_SETTLE_POLL_MS,
  CM_EXIT_STOP_WAIT_MS = EXIT_STOP_WAIT_MS,
};
