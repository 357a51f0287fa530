// Everything the parts of the simulated server share: the log, the queues,
// the faults asked for, the handlers, the object store, and the counters of
// the ids it hands out.
#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <map>
#include <optional>
#include <string>

#include "faults.h"
#include "handlers.h"
#include "mutation.h"
#include "objects/object_store.h"
#include "queue_store.h"
#include "server_log.h"

// A PC whose request processors were started: the queue its requests and
// the server's own requests travel on, and the system id it announced
// (the last three characters of every request id it can place).
struct PcStation {
  QueueName queue;
  std::string systemId;
};

struct ServerState {
  explicit ServerState(FILE* logCopy = nullptr) : log(logCopy), store(log) {}

  ServerLog log;
  QueueStore store;
  Faults faults;
  HandlerTable handlers;
  // The mutation mode (MUTATE on the control channel); off after a reset.
  Mutator mutator{[this](const std::string& text) { log.line(text); }};
  // Bumped by every reset: request processors of an earlier generation stop.
  std::atomic<uint32_t> generation{0};
  // Bumped by RESUME: reads held by the fault dq.hold_answer_read go on.
  std::atomic<uint32_t> resumes{0};
  // Requests received on queue channels since the last reset.
  std::atomic<uint64_t> queueRequests{0};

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

  // The PC of each system (by system name), recorded by its start.
  void rememberStation(const std::string& system, const PcStation& station);
  std::optional<PcStation> stationOf(const std::string& system);
  // Request processors started for a system's queues since the last reset.
  void noteProcessorsStarted(const std::string& system, uint32_t count);
  uint32_t processorsStarted(const std::string& system);
  // The id of the server's next own request to a PC: 'R', a four-digit
  // counter, "SRV" and the PC's system id.
  std::string nextServerRequestId(const std::string& systemId);
  // The function of each of the server's own requests whose answer has not
  // been read yet, by request id.
  void rememberServerRequest(const std::string& id, uint32_t functionId);
  std::optional<uint32_t> takeServerRequest(const std::string& id);

 private:
  std::mutex idLock_;
  uint32_t pcIdCounter_ = 0;
  uint32_t serverRequestCounter_ = 0;
  std::map<std::string, PcStation> stations_;
  std::map<std::string, uint32_t> serverRequests_;
  std::map<std::string, uint32_t> processorsStarted_;
  std::mutex objectsLock_;
  std::string objectSeedPath_;
  std::string shareRoot_, opticalRoot_;
  std::shared_ptr<objects::ObjectStore> objects_ = std::make_shared<objects::ObjectStore>();
};
