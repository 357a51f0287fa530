// The server's request processors for one PC's queue. Each takes the next
// request of the PC (first record keyed 'A' + id, later ones 'B' + id),
// checks its chain of records, runs the handler chosen by program name and
// function id (the object service for the object program), answers blocked the same way under 'S' + id (or 'Z' + id for
// an asynchronous request, id type 'A'), and then is free again: it writes
// one "FFFFFFFFFFFF" entry onto the PC's queue.
#pragma once
#include <cstdint>

#include "server_state.h"

// Writes the entry that tells the PC a request processor is free.
uint32_t writeFreeProcessorEntry(ServerState& state, const QueueName& queue);

// Serves one request: waits up to waitMs (-1 no limit) for it. Returns the
// read's code (DQ_NO_DATA when none came, DQ_DELETED when the queue went).
// Faults: rrp.error <code> (an error record instead of the handler's
// answer), rrp.no_answer, rrp.keep_token (no free entry afterwards), and
// the rrp.* faults of writeMessage.
uint32_t serveOneRequest(ServerState& state, const QueueName& queue, int64_t waitMs,
                         const std::function<bool()>& abandoned = nullptr);

// Starts count processors on their own threads; each ends when its queue
// is deleted or the server is reset.
void startRequestProcessors(ServerState& state, const QueueName& queue, uint32_t count);
