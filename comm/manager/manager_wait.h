// Waits on the manager that also end when the manager goes away: the
// manager process ends, or its exit routine begins (it marks that with an
// event named after its process id, so that a client holding "STATE"
// while it waits lets go before the exit routine needs "STATE").
#pragma once
#include <windows.h>
#include "qrvn/layout.h"

enum ManagerWait : u16 {
  MANAGER_WAIT_ANSWERED = 0,
  MANAGER_WAIT_TIMED_OUT = 1,
  MANAGER_WAIT_ENDED = 2,   // the manager process ended or is ending
  MANAGER_WAIT_FAILED = 3,
};

// Waits for hAnswer for at most ulMs. The manager is the process hProcess
// when given, else the one whose id the anchor records.
ManagerWait cmWaitOnManager(HANDLE hAnswer, HANDLE hProcess, DWORD ulMs);

// True when the manager process that the anchor records has ended (a
// manager that is ending but still runs its exit routine has not).
bool cmManagerGone(void);

// Manager side: marks the start of the exit routine for every waiter.
void cmSignalManagerEnding(void);
