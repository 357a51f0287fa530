/*
 * Reads the number behind the fixed prefix of the server's reply: "OK started=4" gives 4, any
 * other beginning -1.
 */
#include "simserver_control.h"

#include "server_figures.h"

namespace bench {

long serverProcessors(const std::string& system) {
  qrvntest::SimServerControl control;
  std::string answer = control.command("PROCESSORS " + system);
  const std::string prefix = "OK started=";
  if (answer.compare(0, prefix.size(), prefix) != 0) return -1;
  return atol(answer.c_str() + prefix.size());
}

}  // namespace bench
