// A sample control panel of the communications settings, on the console.
//   control_panel list
//   control_panel set-rrp NAME COUNT | set-buffer NAME KB | set-public NAME 0|1
//   control_panel set-default NAME | uncheck-default NAME
//   control_panel start NAME | stop NAME [SECONDS]
// "stop" waits up to SECONDS (default 30) until the system no longer runs.
// Run it from the SHARED folder, so that the communications library that
// the configuration library loads by name is the one every process uses.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "qrvn/qrvncaw.h"
#include "qrvngsw.h"

namespace {

// The configured systems: the first field of every HOST entry, each once,
// in the order of the section.
std::vector<std::string> configuredSystems() {
  std::vector<std::string> names;
  GsCapField* fields = nullptr;
  uint32_t count = 0;
  if (gsCapReadSection("CPM SYSTEMS", &fields, &count) != 0) return names;
  for (uint32_t i = 0; i < count; ++i) {
    if (strcmp(fields[i].pszKey, "HOST")) continue;
    const char* value = fields[i].pszValue + strspn(fields[i].pszValue, ",");
    std::string name(value, strcspn(value, ","));
    bool seen = name.empty();
    for (const auto& n : names) seen = seen || n == name;
    if (!seen) names.push_back(name);
  }
  free(fields);
  return names;
}

void printSystem(const std::string& name) {
  const char* n = name.c_str();
  printf("system %s rrp %u buffer %u public %u default %u started %u\n", n, QRVNGetRRPValue(n),
         QRVNGetBufferSizeValue(n), QRVNIsSystemPublic(n), QRVNIsSystemDefault(n), QRVNIsKDXStarted(n));
}

int list() {
  char defaultName[256] = "";
  char* p = defaultName;
  QRVNGetDefaultSystem(&p);
  printf("installed %u\n", QRVNIsKDXInstalled());
  printf("default %s\n", defaultName);
  for (const auto& name : configuredSystems()) printSystem(name);
  return 0;
}

int stopAndWait(const char* name, int seconds) {
  QRVNStopKDXSystemCommunications(name);
  for (int i = 0; i < seconds * 10; ++i) {
    if (!QRVNIsKDXStarted(name)) {
      printf("stopped %s\n", name);
      return 0;
    }
    Sleep(100);
  }
  printf("still running %s\n", name);
  return 1;
}

int usage() {
  fprintf(stderr,
          "usage: control_panel list | set-rrp NAME COUNT | set-buffer NAME KB | set-public NAME 0|1 |\n"
          "       set-default NAME | uncheck-default NAME | start NAME | stop NAME [SECONDS]\n");
  return 2;
}

int report(const char* what, unsigned rc) {
  printf("%s rc %u\n", what, rc);
  return rc ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc < 2) return usage();
  std::string cmd = argv[1];
  if (cmd == "list") return list();
  if (argc < 3) return usage();
  const char* name = argv[2];
  auto number = [&](int fallback) { return static_cast<u16>(argc > 3 ? atoi(argv[3]) : fallback); };
  if (cmd == "set-rrp" && argc > 3) return report("set-rrp", QRVNSetRRPValue(name, number(0)));
  if (cmd == "set-buffer" && argc > 3) return report("set-buffer", QRVNSetBufferSizeValue(name, number(0)));
  if (cmd == "set-public" && argc > 3) return report("set-public", QRVNSetSystemPublic(name, number(0)));
  if (cmd == "set-default") return report("set-default", QRVNSetDefaultSystem(name));
  if (cmd == "uncheck-default") return report("uncheck-default", QRVNUncheckDefaultSystem(name));
  if (cmd == "start") {
    QRVNStartKDXSystemCommunications(name);
    printSystem(name);
    return QRVNIsKDXStarted(name) ? 0 : 1;
  }
  if (cmd == "stop") return stopAndWait(name, number(30));
  return usage();
}
