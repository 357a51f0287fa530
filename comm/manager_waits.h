// Waits of the manager control. The shipped library keeps these values;
// only the test build's extra exports can shorten the start-up wait.
#pragma once
#include <windows.h>

// How long a starting client waits for the manager's "STARTED".
DWORD cmStartedWaitMs(void);
void cmSetStartedWaitMs(DWORD ulMs);

enum : DWORD {
  CM_STARTED_WAIT_MS = 90000,
  // Mutex for the per-process count of client calls in progress.
  CM_CALL_COUNT_WAIT_MS = 30000,
};

enum : DWORD {
  // A client's start watches a communication that is still coming up or
  // going down for at most this long, looking every poll interval.
  CM_COMM_SETTLE_WAIT_MS = 180000,
  CM_COMM_SETTLE_POLL_MS = 100,
  // The exit routine waits at most this long for stopping systems to stop.
  CM_EXIT_STOP_WAIT_MS = 30000,
};
