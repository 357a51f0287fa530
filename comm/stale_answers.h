// Answers that came too late: the ids of synchronous requests whose read
// timed out are remembered per system, and entries still keyed with such
// an id are removed before the id is used again.
#pragma once
#include "qrvn/control_blocks.h"

void cbRememberStaleAnswer(JRVSysStruct* pSys, const char* pachRID);
void cbDrainStaleAnswers(JRVSysStruct* pSys, const char* pachRID);

// Removes every answer entry ('S' + id) of a request: 0 when at least one
// was removed, 1059 when there was none, another code on failure.
u16 cbClearAnswers(JRVSysStruct* pSys, const char* pachRID);
