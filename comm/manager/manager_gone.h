// What an ended manager process left behind. One that was killed, or
// crashed, without its exit routine leaves its state and the systems it was
// starting, running or stopping; any manager leaves the blocks of the
// hand-offs and of the requests of the server that were in progress when
// it ended. The next client that initialises, under "STATE", takes them
// back before it starts a new manager.
#pragma once

// Manager state 21 and every system stopped.
void cmTakeBackAfterEndedManager(void);
// The ended manager's hand-off and server-request blocks given back.
void cmGiveBackEndedManagerBlocks(void);
