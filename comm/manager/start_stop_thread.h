// Manager side: the start/stop thread.
#pragma once
#include "qrvn/qrvncsw.h"

// Reports a start result as a status record: 0, or the code of a failed
// post of the thread-ended message.
u16 cmHandleStartRC(JRVSysStruct* pSys, u16 usResult);
