// Answers that came too late. The request counter comes round after 10000
// ids, so an answer that comes after its synchronous request gave up would
// be taken for the next request of the same id. When a request gives up
// waiting, the entries under its key are removed at once and its id is
// marked in the system's block; just before a marked id is used again, the
// entries under its key are removed once more.
#pragma once
#include "qrvn/control_blocks.h"

// The request of the id gave up waiting for its answer.
void cbForgetAnswer(JRVSysStruct* pSys, const char* pachRID);
// The id is about to be used: answers still under its key go.
void cbDrainLateAnswers(JRVSysStruct* pSys, const char* pachRID);
// The system's block goes: so do its marks. The caller holds the system
// list's mutex.
void cbReleaseLateAnswers(JRVSysStruct* pSys);

// Removes every answer entry ('S' + id) of a request: 0 when at least one
// was removed, 1059 when there was none, another code on failure.
u16 cbClearAnswers(JRVSysStruct* pSys, const char* pachRID);
