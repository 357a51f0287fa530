// The per-system communication thread inside the manager program.
#pragma once
#include <windows.h>

#include "qrvn/qrvncsw.h"

// States of a system's communication besides COMM_STATE_RUNNING, which is declared elsewhere;
// ccSendStartJRVRRP returns COMM_RC_NOT_RUNNING unless usCommState equals that one.
enum : u16 {
  COMM_STATE_STARTING = 2,
  COMM_STATE_STATION_INFO = 3,
  COMM_STATE_STARTING_PROCESSORS = 4,
  COMM_STATE_PROCESSORS_STARTED = 5,
  COMM_STATE_TERMINATING = 7,
  COMM_STATE_AWAITING_ANSWER = 8,
  COMM_STATE_ENDING = 9,
  COMM_STATE_ERROR = 10,
  COMM_STATE_ERROR_AWAITING_ANSWER = 11,
  COMM_STATE_ERROR_ENDING = 12,
};

u16 ccHandleCommState(JRVSysStruct* pSys);

