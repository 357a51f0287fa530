// The control channel: each frame one text command, answered by one frame,
// "OK" (a body may follow after a line break) or "ERR <reason>".
//   PING                                   -> OK
//   RESET                                  queues, faults, handlers, log and ids cleared,
//                                          objects back to the seed file
//   RESTART                                RESET, and every other connection dropped
//   LOG                                    -> OK\n<every log line since the last reset>
//   FAULT <name> [value] [count]           inject a fault (count events, default 1; 0: until cleared)
//   CLEARFAULTS
//   MUTATE <seed> <rate> [kinds]          the mutation mode (mutation.h): every event (rate 1) or one
//                                          in rate mutated; kinds: names or "header", "record", ... or "all"
//   MUTATE off                             -> OK <status>
//   MUTATIONS                              -> OK seed= rate= events= mutated= kinds=<seen>/<enabled> seen=
//   MUTATE <seed> <rate> [kinds [events]]  the mutation mode (mutation.h): every event (rate 1) or one
//                                          in rate mutated; kinds: names, "header", "record", ... or "all";
//                                          events: answer, server-request, free-processor-entry, conversation
//   MUTATE off                             -> OK <status>
//   MUTATIONS                              -> OK seed= rate= events= mutated= kinds=<seen>/<enabled> seen=
//   RESUME                                 reads held by the fault dq.hold_answer_read go on
//   HANDLER <program|*> <function|*> echo|rc <code>|error <code>|objects
//   QUEUE <system> <lib> <queue>           -> OK maxreclen= order= keysize= authority= force= sender= entries=
//   ENTRIES <system> <lib> <queue>         -> OK\n"key=<hex> len=<n>" per entry, oldest first, nothing taken
//   TOKEN <system> <lib> <queue>           writes one "FFFFFFFFFFFF" entry
//   SERVE <system> <lib> <queue> <ms>      one request processor step on that queue
//   REQUEST <system> <lib> <queue> <id> <program> <function> <version> <hex data|->
//                                          the server's own request, keyed 'Z' + id
//   REPLY <system> <lib> <queue> <id> <ms> -> OK type= rc= version= total= data=<hex>: the PC's answer ('X' + id)
//   PCREQUEST <system> copy|move|delete|resolve ...
//                                          the server's request to the system's PC (pc_requests.h)
//                                          -> OK id=<request id>
//   PCREPLY <system> <id> <ms>             -> OK rc= version= items= ...: the PC's answer, checked
// Numbers may be decimal or 0x-prefixed hexadecimal.
#pragma once
#include <string>

#include "connections.h"
#include "server_state.h"

std::string runControlCommand(ServerState& state, ConnectionRegistry& connections, int ownFd,
                              const std::string& command);
