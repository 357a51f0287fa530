// Command-line options of the simulated server.
#pragma once
#include <string>
#include <vector>

struct ServerOptions {
  int port = 0;               // 0: any free port, printed at start
  std::string logPath;        // empty: standard error
  bool ok = true;
  std::string error;
};

ServerOptions parseOptions(const std::vector<std::string>& args);
