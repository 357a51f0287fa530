// Requests per second with several clients: threads of this process, or
// processes of their own. Every run warms up first, then counts the
// requests that end within a window of fixed length; the obtains' hold of
// the "OBTRRP" lock and the server's request processors are noted for the
// same window.
#pragma once
#include <stdint.h>

#include <string>

#include "obtain_timer.h"

namespace bench {

// One 100-byte echo through the whole stack on the conversation.
bool echoRequest(uint32_t convId, uint32_t len, unsigned char* data);

struct LoadRun {
  int clients = 0;
  double windowMs = 0;
  long long requests = 0, failures = 0;
  ObtainTimes obtains;            // of all clients, within the window
  long processorsAtStart = -1;    // the server's count (-1: not known)
  long processorsAtEnd = -1;
  std::string load;               // the machine's load when the window began
  // Processes only: from the start being asked to each process's main, and
  // each process's caInitializeKDXComm (milliseconds).
  double startMedianMs = 0, startMaxMs = 0, initMedianMs = 0, initMaxMs = 0;
  int processesFailed = 0;
};

LoadRun runThreads(uint32_t convId, const std::string& system, int clients);
LoadRun runProcesses(const std::string& system, int clients);

// The body of one client process of runProcesses (argv after "--client").
int clientProcessMain(const char* eventBase, int index);

}  // namespace bench
