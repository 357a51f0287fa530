// The object functions the simulated server was asked for, in order, from
// its log ("RRP ... pgm=KDX/JRV/RRP/PGM function=N ...").
#pragma once
#include <stdlib.h>

#include <sstream>
#include <string>
#include <vector>

#include "simserver_control.h"

namespace objmgrtest {

inline std::vector<int> objectFunctions(qrvntest::SimServerControl& server) {
  std::vector<int> out;
  std::istringstream log(server.body("LOG"));
  const std::string program = " pgm=KDX/JRV/RRP/PGM function=";
  for (std::string line; std::getline(log, line);) {
    const size_t at = line.find(program);
    if (at != std::string::npos && line.find(" request ") != std::string::npos)
      out.push_back(atoi(line.c_str() + at + program.size()));
  }
  return out;
}

inline std::vector<int> without(std::vector<int> functions, int function) {
  std::vector<int> out;
  for (int f : functions)
    if (f != function) out.push_back(f);
  return out;
}

}  // namespace objmgrtest
