// Manager side: the end of the manager and of a stop of everything.
#pragma once
#include "qrvn/qrvncsw.h"

// Manager state 21 and the control blocks reset.
void cmCompleteTermination(void);
