// The three kinds of connection the server accepts. The first frame names
// the channel (a FieldWriter string "DQ", "PI" or "CTL", for "PI" followed
// by the system name and the application configuration); the server
// answers it with a u32 code (0: go on).
#pragma once
#include <string>

#include "server_state.h"

class ConnectionRegistry;

// Queue operations of the PC's data-queue stand-in.
void serveQueueChannel(ServerState& state, int fd);
// A conversation with the start program.
void servePiChannel(ServerState& state, int fd, const std::string& system, const std::string& appl);
// Test control: text commands, text answers (see control.h).
void serveControlChannel(ServerState& state, ConnectionRegistry& connections, int fd);
