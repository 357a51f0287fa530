// The server's start program, one per conversation with a PC. The PC sends
// framed records (u16 big-endian length + 4, 0x12, 0xFF, the record):
//   type 1, init: the PC's proposed queue name (offset 17) and system id
//     (offset 32); answered with the station information: type 1, the user
//     profile, the library and the name of the PC's queue (11 bytes each,
//     terminated, from offset 1).
//   type 2, start request processors: count (2), library (6), queue name
//     (17), maximum record length (28), system id (32), public flag (36);
//     the queue must exist with the attributes the PC sets for it. Answered
//     with type 2, the code (u32, 0 success) and the PC id (offset 5); then
//     one "FFFFFFFFFFFF" entry per processor goes onto the queue.
//   type 3, terminate: answered with 9 bytes, type 3.
// Faults: pi.wrong_type, pi.short (2 bytes), pi.no_answer, pi.unterminated
// (station fields fill their 11 bytes), pi.server_code <code>,
// pi.withhold_tokens, pi.late_tokens <ms>.
#pragma once
#include <optional>
#include <string>

#include "server_state.h"

class StartProgram {
 public:
  StartProgram(ServerState& state, std::string system) : state_(state), system_(std::move(system)) {}
  // The answer to one message of the PC, or none.
  std::optional<std::string> onMessage(const std::string& message);

 private:
  std::optional<std::string> onInit(const std::string& record);
  std::optional<std::string> onStart(const std::string& record);
  std::optional<std::string> answer(std::string reply);
  void giveTokens(const QueueName& queue, uint32_t count);

  ServerState& state_;
  std::string system_;
  std::string pcId_;       // assigned by the first successful start record
  std::string sysId_;
};

// What the start program assigns in the station information.
extern const char* const STATION_USER_PROFILE;   // "QRVNUSER"
extern const char* const STATION_QUEUE_LIBRARY;  // "QRVNDQLIB"
extern const char* const STATION_DEFAULT_QUEUE;  // "QRVNPCQ", when the PC proposed no name
// The start program's refusal when the queue is missing or set up otherwise.
enum : uint32_t { START_CODE_QUEUE_NOT_READY = 0x8601 };
