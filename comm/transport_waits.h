// Every wait of the transport, in one place.
#pragma once
#include <windows.h>

enum : DWORD {
  WAIT_POLL_READ_MS = 200,            // between two checks of a pending read
  WAIT_LATER_RECORD_SECS = 30,        // for each later record of an answer
  WAIT_HANDOFF_MS = 360000,           // for a worker of the manager to finish a step
  WAIT_OUTSTANDING_CLEAN_MS = 45000,  // for the manager's outstanding requests to end
  WAIT_RELAY_MS = 5000,               // for another process to take an asynchronous answer
};
enum : u32 { WAIT_NO_LIMIT = 0xFFFFFFFFu };
