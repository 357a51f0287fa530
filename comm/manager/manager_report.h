// Manager side: the start-up report, "RUNNING", answers through "RETURN".
#pragma once
#include "qrvn/qrvncsw.h"

// Stores the code as the manager return code and sets "RUNNING".
u16 cmPostRunningSem(u16 usCode);
