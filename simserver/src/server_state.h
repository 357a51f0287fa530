// Everything the parts of the simulated server share: the log, the queues,
// the faults asked for, the handlers, and the counters of the ids it hands
// out.
#pragma once
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "faults.h"
#include "handlers.h"
#include "queue_store.h"
#include "server_log.h"

struct ServerState {
  explicit ServerState(FILE* logCopy = nullptr) : log(logCopy), store(log) {}

  ServerLog log;
  QueueStore store;
  Faults faults;
  HandlerTable handlers;
  // Bumped by every reset: request processors of an earlier generation stop.
  std::atomic<uint32_t> generation{0};

  // The next PC id, "AAA" to "ZZZ" (then "AAA" again).
  std::string nextPcId();
  void reset();

 private:
  std::mutex idLock_;
  uint32_t pcIdCounter_ = 0;
};
