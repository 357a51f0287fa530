// Everything the parts of the simulated server share: the log, the queues,
// the faults asked for, the handlers, the object store, and the counters of
// the ids it hands out.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "faults.h"
#include "handlers.h"
#include "objects/object_store.h"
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
  // Everything back to the start; the object store is made anew from the
  // seed file.
  void reset();

  // The object store that requests of the object program work on: filled
  // from the seed file (none: empty). False with a message when the file
  // cannot be loaded.
  bool loadObjects(const std::string& seedPath, std::string& error);
  // Folders of the folder share and of optical storage, kept by every
  // store made from now on.
  void setFileRoots(const std::string& share, const std::string& optical);
  std::shared_ptr<objects::ObjectStore> objectStore();

 private:
  std::mutex idLock_;
  uint32_t pcIdCounter_ = 0;
  std::mutex objectsLock_;
  std::string objectSeedPath_;
  std::string shareRoot_, opticalRoot_;
  std::shared_ptr<objects::ObjectStore> objects_ = std::make_shared<objects::ObjectStore>();
};
