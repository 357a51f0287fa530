// A conversation: after the channel frame every frame is one message.
#include "channels.h"
#include "frames.h"
#include "start_program.h"

void servePiChannel(ServerState& state, int fd, const std::string& system, const std::string& appl) {
  state.log.line("PI " + system + " allocated (application '" + appl + "')");
  StartProgram program(state, system);
  std::string message;
  while (readFrame(fd, message)) {
    auto reply = program.onMessage(message);
    if (reply && !writeFrame(fd, *reply)) break;
  }
  state.log.line("PI " + system + " deallocated");
}
