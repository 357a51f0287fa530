// A manager process that ended without its exit routine (killed, or
// crashed) leaves its state, the systems it was starting, running or
// stopping, and the blocks of its hand-offs behind. The next client that
// initialises takes them back, under "STATE", and then starts a new
// manager.
#pragma once

// Manager state 21, every system stopped, the dead manager's hand-off and
// server-request blocks given back. The caller holds "STATE".
void cmTakeBackAfterEndedManager(void);
