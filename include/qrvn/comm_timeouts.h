// Every time-out and wait of the communications, in one place.
#pragma once
#include "qrvn/layout.h"

// Obtaining a request processor: the first wait after each start of a
// system's communication, the wait of every later obtain, and the wait
// after one more processor was asked for (seconds).
constexpr u32 OBTAIN_FIRST_WAIT_SECS = 90;
constexpr u32 OBTAIN_NEXT_WAIT_SECS = 1;
constexpr u32 OBTAIN_AFTER_START_WAIT_SECS = 180;

// A requester inside the manager waits this long for the worker that runs
// its step (milliseconds).
constexpr u32 HANDOFF_WAIT_MS = 360000;

// The end of a system's communication waits this long for the requests
// that were handed to the manager (milliseconds).
constexpr u32 OUTSTANDING_REQUESTS_WAIT_MS = 45000;

// Reading the later blocks of an answer (seconds).
constexpr u32 NEXT_BLOCK_WAIT_SECS = 30;

// A request of the server whose next record has not come this long after
// the one before is dropped (seconds).
constexpr u32 INCOMPLETE_REQUEST_WAIT_SECS = 30;

// A client waits this long for the manager program to report its start
// (milliseconds).
constexpr u32 MANAGER_STARTED_WAIT_MS = 90000;

// A client call waits this long for the per-process count of calls in
// progress (milliseconds).
constexpr u32 CALL_COUNT_WAIT_MS = 30000;

// A client's start watches a system's communication that is still coming
// up or going down at most this long, looking every poll interval
// (milliseconds).
constexpr u32 COMM_SETTLE_WAIT_MS = 180000;
constexpr u32 COMM_SETTLE_POLL_MS = 100;

// The manager's exit routine gives systems that are stopping this long to
// stop (milliseconds).
constexpr u32 EXIT_STOP_WAIT_MS = 30000;
