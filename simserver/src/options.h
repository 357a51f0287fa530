// Command-line options of the simulated server.
#pragma once
#include <string>
#include <vector>

struct ServerOptions {
  int port = 0;               // 0: any free port, printed at start
  std::string logPath;        // empty: standard error
  std::string portFile;       // where the port listened on is written, when given
  std::string objectSeed;     // description file of the objects the server starts with
  std::string sharePath;      // folder of the folder share (repository files)
  std::string opticalPath;    // folder of the optical storage
  bool ok = true;
  std::string error;
};

ServerOptions parseOptions(const std::vector<std::string>& args);
