// Command-line options of the simulated server.
#pragma once
#include <string>
#include <vector>

struct ServerOptions {
  int port = 0;               // 0: any free port, printed at start
  std::string logPath;        // empty: standard error
  std::string portFile;       // where the port listened on is written, when given
  bool ok = true;
  std::string error;
};

ServerOptions parseOptions(const std::vector<std::string>& args);
