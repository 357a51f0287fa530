// The manager state's lock "STATE" and the started-by-interface flag.
#pragma once
#include <windows.h>
#include "qrvn/qrvncsw.h"

void cmQrySetStartedByAPI(u16 usOption, u32* pulValue);
