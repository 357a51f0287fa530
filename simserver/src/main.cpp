// simserver: the simulated server system that the PC libraries talk to.
#include <cstdio>
#include <string>
#include <vector>

#include "options.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ServerOptions o = parseOptions(args);
  if (!o.ok) {
    std::fprintf(stderr, "simserver: %s\n", o.error.c_str());
    return 2;
  }
  std::printf("simserver ready\n");
  return 0;
}
