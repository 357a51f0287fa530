// Requests per second with several clients: threads of this process, or
// processes of their own. Every run warms up first, then counts the
// requests that end within a window of fixed length; the obtains' hold of
// the "OBTRRP" lock and the server's request processors are noted for the
// same window, and so is what one keyed read of an entry that is already
// there costs under the window's load (timed now and then on a bare queue),
// which tells whether the obtains' reads waited for a free processor.
#pragma once
#include <stdint.h>

#include <string>

#include "bare_queue.h"
#include "obtain_timer.h"

namespace bench {

// The warm-up and the window of every run (by default 2 s and 10 s).
void setRunLengths(unsigned long warmUpMs, unsigned long windowMs);
unsigned long warmUpMs();
unsigned long windowMs();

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
  double probeReadMs = 0;         // median keyed read of a waiting entry in the window
  int probes = 0;
  // Processes only: from the start being asked to each process's main, and
  // each process's caInitializeKDXComm (milliseconds).
  double startMedianMs = 0, startMaxMs = 0, initMedianMs = 0, initMaxMs = 0;
  int processesFailed = 0;
};

// probe: the bare queue on which the window's keyed reads are timed (may
// be null: no such figure).
LoadRun runThreads(uint32_t convId, const std::string& system, int clients, BareQueue* probe);
LoadRun runProcesses(const std::string& system, int clients, BareQueue* probe);

double requestsPerSecond(const LoadRun& run);
// What the obtains' serialisation allows: one obtain after another, each
// holding "OBTRRP" for its keyed read as long as the window's obtains did
// on average (0: not measured).
double obtainBound(const LoadRun& run);

// The body of one client process of runProcesses (argv after "--client").
int clientProcessMain(const char* eventBase, int index);

}  // namespace bench
