#include "faults.h"

void Faults::set(const std::string& name, uint32_t value, uint32_t count) {
  std::lock_guard<std::mutex> g(lock_);
  faults_[name] = Fault{value, count};
}

bool Faults::take(const std::string& name, uint32_t* value) {
  std::lock_guard<std::mutex> g(lock_);
  auto it = faults_.find(name);
  if (it == faults_.end()) return false;
  if (value) *value = it->second.value;
  if (it->second.count == 1) faults_.erase(it);
  else if (it->second.count > 1) --it->second.count;
  return true;
}

bool Faults::isSet(const std::string& name) const {
  std::lock_guard<std::mutex> g(lock_);
  return faults_.count(name) != 0;
}

void Faults::clear() {
  std::lock_guard<std::mutex> g(lock_);
  faults_.clear();
}
