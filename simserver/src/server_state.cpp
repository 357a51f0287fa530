#include "server_state.h"

std::string ServerState::nextPcId() {
  std::lock_guard<std::mutex> g(idLock_);
  uint32_t n = pcIdCounter_++ % (26 * 26 * 26);
  std::string id(3, 'A');
  for (int i = 2; i >= 0; --i, n /= 26) id[i] = static_cast<char>('A' + n % 26);
  return id;
}

void ServerState::reset() {
  ++generation;
  store.clear();
  faults.clear();
  handlers.clear();
  {
    std::lock_guard<std::mutex> g(idLock_);
    pcIdCounter_ = 0;
  }
  log.clear();
}
