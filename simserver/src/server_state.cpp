#include "server_state.h"

#include <cstdio>

#include "objects/object_service.h"

std::string ServerState::nextPcId() {
  std::lock_guard<std::mutex> g(idLock_);
  uint32_t n = pcIdCounter_++ % (26 * 26 * 26);
  std::string id(3, 'A');
  for (int i = 2; i >= 0; --i, n /= 26) id[i] = static_cast<char>('A' + n % 26);
  return id;
}

void ServerState::reset() {
  ++generation;
  queueRequests = 0;
  store.clear();
  faults.clear();
  mutator.disable();
  handlers.clear();
  {
    std::lock_guard<std::mutex> g(idLock_);
    pcIdCounter_ = 0;
    serverRequestCounter_ = 0;
    stations_.clear();
    serverRequests_.clear();
    processorsStarted_.clear();
  }
  std::string seed;
  {
    std::lock_guard<std::mutex> g(objectsLock_);
    seed = objectSeedPath_;
  }
  std::string error;
  if (!loadObjects(seed, error)) log.line("OBJECTS " + error);
  log.clear();
}

bool ServerState::loadObjects(const std::string& seedPath, std::string& error) {
  auto fresh = std::make_shared<objects::ObjectStore>();
  {
    std::lock_guard<std::mutex> g(objectsLock_);
    fresh->shareRoot = shareRoot_;
    fresh->opticalRoot = opticalRoot_;
  }
  if (!seedPath.empty() && !objects::loadObjectSeed(*fresh, seedPath, error)) return false;
  std::lock_guard<std::mutex> g(objectsLock_);
  objectSeedPath_ = seedPath;
  objects_ = fresh;
  return true;
}

std::shared_ptr<objects::ObjectStore> ServerState::objectStore() {
  std::lock_guard<std::mutex> g(objectsLock_);
  return objects_;
}

void ServerState::setFileRoots(const std::string& share, const std::string& optical) {
  std::lock_guard<std::mutex> g(objectsLock_);
  shareRoot_ = share;
  opticalRoot_ = optical;
  objects_->shareRoot = share;
  objects_->opticalRoot = optical;
}

void ServerState::rememberStation(const std::string& system, const PcStation& station) {
  std::lock_guard<std::mutex> g(idLock_);
  stations_[system] = station;
}

std::optional<PcStation> ServerState::stationOf(const std::string& system) {
  std::lock_guard<std::mutex> g(idLock_);
  auto it = stations_.find(system);
  if (it == stations_.end()) return std::nullopt;
  return it->second;
}

std::string ServerState::nextServerRequestId(const std::string& systemId) {
  std::lock_guard<std::mutex> g(idLock_);
  char counter[8];
  std::snprintf(counter, sizeof counter, "%04u", ++serverRequestCounter_ % 10000);
  return std::string("R") + counter + "SRV" + systemId.substr(0, 3);
}

void ServerState::rememberServerRequest(const std::string& id, uint32_t functionId) {
  std::lock_guard<std::mutex> g(idLock_);
  serverRequests_[id] = functionId;
}

std::optional<uint32_t> ServerState::takeServerRequest(const std::string& id) {
  std::lock_guard<std::mutex> g(idLock_);
  auto it = serverRequests_.find(id);
  if (it == serverRequests_.end()) return std::nullopt;
  uint32_t f = it->second;
  serverRequests_.erase(it);
  return f;
}

void ServerState::noteProcessorsStarted(const std::string& system, uint32_t count) {
  std::lock_guard<std::mutex> g(idLock_);
  processorsStarted_[system] += count;
}

uint32_t ServerState::processorsStarted(const std::string& system) {
  std::lock_guard<std::mutex> g(idLock_);
  auto it = processorsStarted_.find(system);
  return it == processorsStarted_.end() ? 0 : it->second;
}
