// Limits on what the communications accept from the server.
#pragma once
#include "qrvn/layout.h"

// The largest data of one answer, and of one request of the server, that
// the PC takes (bytes). A whole answer is held in memory before it is
// handed on (reassembled in one buffer, and for an asynchronous answer
// copied once more into the block posted to its window), so a record
// whose total announces more is refused before anything is allocated for
// it: the synchronous retrieval ends with 1026, an asynchronous answer is
// posted as an error answer with 1026, and a request of the server is
// answered with the error return of 1026. No object service's answer
// comes near this size.
constexpr u32 MAX_SERVER_DATA_BYTES = 64u * 1024 * 1024;
