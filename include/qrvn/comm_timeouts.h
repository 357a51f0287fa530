// Waits of the communications that belong to obtaining a request processor.
#pragma once
#include "qrvn/layout.h"

// The first wait after each start of a system's communication, the wait of
// every later obtain, and the wait after one more processor was asked for
// (seconds).
constexpr u32 OBTAIN_FIRST_WAIT_SECS = 90;
constexpr u32 OBTAIN_NEXT_WAIT_SECS = 1;
constexpr u32 OBTAIN_AFTER_START_WAIT_SECS = 180;
