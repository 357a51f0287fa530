// The server's own requests to a PC, built from a short description, and
// the check of the PC's answers. The requests go to the program
// "KDX/JRV/PWS/PGM" of the PC with data version 1 and a parameter stream
// in the server's form; the PC answers each under 'X' + its id.
//   copy <source kind> <source> <target kind> <target> <force digit>   function 10
//   move <source kind> <source> <target kind> <target>                 function 12
//   delete <kind> <text>                                               function 13
//   resolve <key object id> <room in bytes> [selection text]           function 14
// Kinds are the PC's data location kinds (1 object, 2 PC path, 3
// repository, 4 optical, 5 stage, 6 folder-share path); "-" stands for an
// empty text.
#pragma once
#include <string>
#include <vector>

#include "server_state.h"

enum : uint32_t {
  PC_REQUEST_COPY = 10,
  PC_REQUEST_MOVE = 12,
  PC_REQUEST_DELETE = 13,
  PC_REQUEST_RESOLVE = 14,
};

extern const char* const PC_REQUEST_PROGRAM;  // "KDX/JRV/PWS/PGM"

// PCREQUEST <system> <operation> <arguments>: writes the request onto the
// queue of the system's PC. "OK id=<request id>" or "ERR <reason>".
// While a resolve request is outstanding the PC sends a request of its
// own (the key object's members); a free request processor is kept for it.
std::string pcRequestCommand(ServerState& state, const std::vector<std::string>& words);

// PCREPLY <system> <id> <ms>: reads the PC's answer to that request and
// checks it: "OK rc= version= items=<id>:<length>,... left=<answers still
// queued under the id>" and, for a resolve, "listbytes= count= members=
// priorities="; " problem=<what was wrong>" ends the line when the answer
// is not what the request asks for.
std::string pcReplyCommand(ServerState& state, const std::vector<std::string>& words);
