// simserver: the simulated server system that the PC libraries talk to.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"
#include "server.h"
#include "server_state.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ServerOptions o = parseOptions(args);
  if (!o.ok) {
    std::fprintf(stderr, "simserver: %s\n", o.error.c_str());
    return 2;
  }
  FILE* log = o.logPath.empty() ? stderr : std::fopen(o.logPath.c_str(), "a");
  if (!log) {
    std::fprintf(stderr, "simserver: cannot open log %s\n", o.logPath.c_str());
    return 2;
  }
  ServerState state(log);
  std::string seedError;
  state.setFileRoots(o.sharePath, o.opticalPath);
  if (!state.loadObjects(o.objectSeed, seedError)) {
    std::fprintf(stderr, "simserver: objects: %s\n", seedError.c_str());
    return 2;
  }
  SimServer server(state);
  int port = server.listenOn(o.port);
  if (port < 0) {
    std::fprintf(stderr, "simserver: cannot listen on port %d\n", o.port);
    return 1;
  }
  if (!o.portFile.empty()) {
    // Written under another name and renamed, so that a reader never sees half a number.
    std::string tmp = o.portFile + ".tmp";
    FILE* f = std::fopen(tmp.c_str(), "w");
    if (!f) return 1;
    std::fprintf(f, "%d\n", port);
    std::fclose(f);
    std::rename(tmp.c_str(), o.portFile.c_str());
  }
  std::printf("simserver ready on port %d\n", port);
  std::fflush(stdout);
  server.run();
  return 0;
}
