// The waits of the transport. Those shared with the rest of the
// communications come from the one header of time-outs.
#pragma once
#include <windows.h>

#include "qrvn/comm_timeouts.h"

enum : DWORD {
  WAIT_POLL_READ_MS = 200,                                  // at most between two checks of a pending read
  WAIT_LATER_RECORD_SECS = NEXT_BLOCK_WAIT_SECS,            // for each later record of an answer
  WAIT_HANDOFF_MS = HANDOFF_WAIT_MS,                        // for a worker of the manager to finish a step
  WAIT_OUTSTANDING_CLEAN_MS = OUTSTANDING_REQUESTS_WAIT_MS, // for the manager's outstanding requests to end
  WAIT_RELAY_MS = 5000,                                     // for another process to take an asynchronous answer
};
enum : u32 { WAIT_NO_LIMIT = 0xFFFFFFFFu };
