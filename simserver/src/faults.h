// Faults that tests ask the server to inject. A fault has a name (such as
// "dq.refuse_write"), a value (a code or a delay, 0 when not needed) and a
// count of the events it still applies to (0: every event until cleared).
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class Faults {
 public:
  void set(const std::string& name, uint32_t value, uint32_t count);
  // True when the fault is set; uses up one of its events and gives its value.
  bool take(const std::string& name, uint32_t* value = nullptr);
  bool isSet(const std::string& name) const;
  void clear();

 private:
  struct Fault {
    uint32_t value;
    uint32_t count;
  };
  mutable std::mutex lock_;
  std::map<std::string, Fault> faults_;
};
