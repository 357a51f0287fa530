/*
 * Reads the command line as pairs of option name and value into one options record. Problems are
 * not thrown but left in its ok flag and error text, which the caller has to check.
 */
#include "options.h"

#include <cstdlib>

ServerOptions parseOptions(const std::vector<std::string>& args) {
  ServerOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        o.ok = false;
        o.error = a + " needs a value";
        return;
      }
      // Advancing i here makes the loop skip the value, so a value that looks like an option is
      // still taken as one.
      out = args[++i];
    };
    if (a == "--port") {
      std::string v;
      value(v);
      char* end = nullptr;
      long p = std::strtol(v.c_str(), &end, 10);
      if (!o.ok || !end || *end || p < 0 || p > 65535) {
        o.ok = false;
        o.error = "bad port: " + v;
      } else {
        o.port = static_cast<int>(p);
      }
    } else if (a == "--log") {
      value(o.logPath);
    } else if (a == "--share") {
      value(o.sharePath);
    } else if (a == "--optical") {
      value(o.opticalPath);
    } else if (a == "--port-file") {
      value(o.portFile);
    } else if (a == "--objects") {
      value(o.objectSeed);
    } else {
      o.ok = false;
      o.error = "unknown option: " + a;
    }
  }
  return o;
}
