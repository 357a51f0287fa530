// The manager stand-in as tests drive it.
//
// Environment (inherited from the client that starts it):
//   QRVNCMW_LOG        file that receives one line per message and event
//   QRVNCMW_REPORT     start-up report: a number (default 0), or "never"
//   QRVNCMW_FAKE_COMM  1: run a stand-in communication thread instead of
//                      the library's (a system named FAIL... fails to start
//                      with 1035, one named HANG... stays in state 2 until
//                      stopped); also used when the library has none
//   QRVNCMW_EXIT_WAIT_MS  shorter wait of the exit routine for stopping
//                      systems (test build of the library only)
//
// Private messages to its window:
#pragma once

enum : unsigned {
  QRVNCMW_MSG_END = 0x4F0,       // end the program (runs the exit routine)
  QRVNCMW_MSG_STOP_ALL = 0x4F1,  // queue a stop of everything
};
