// The stand-in's objects behind its handles: attribute objects, data
// objects, open queues and started reads. Handles are small numbers, one
// table per kind, so that a closed or unknown handle is refused rather than
// followed.
#pragma once
#include <stdint.h>

#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "tolvane_link.h"

// The stand-in's own codes; the server's queue codes (60xx) pass unchanged.
enum : uint32_t {
  DQ_BAD_ARGUMENT = 6001,
  DQ_UNREACHABLE = 6009,   // the system is not configured, cannot be reached, or ended the connection
  DQ_BAD_HANDLE = 6010,
  DQ_UNSUPPORTED = 6011,
};

struct DqAttributes {
  uint32_t maxRecLen = 0, order = 0, keySize = 0, authority = 1, forceToStorage = 0, senderId = 0;
};

struct DqData {
  void* buffer = nullptr;
  uint32_t length = 0;
  std::string key;
  uint16_t searchOrder = 1;
  std::string returnedKey;     // of the last entry received
  uint32_t returnedLength = 0;
};

using LinkPtr = std::unique_ptr<tolvane::ServerLink>;

// An open queue: its names only; each operation on it borrows a connection.
struct DqQueue {
  std::string system, lib, name;
};

struct DqRead {
  std::string system;
  uint32_t hData = 0;
  uint32_t capacity = 0;
  LinkPtr link;                // the read's own connection, answered when the read ends
  bool limited = false;        // the read has a wait (not "no limit")
  uint32_t startedAt = 0;      // tick count when the read was sent
  uint32_t deadlineMs = 0;     // after startedAt: the wait and the margin for a silent server
};

// Idle queue-channel connections per system, so that the many short
// open-write-close sequences of the callers do not each connect anew.
// take() gives an idle one (reused set) or a new one (0 when the system
// cannot be reached; the reason goes to the error handle).
LinkPtr takeLink(const std::string& system, bool* reused, uint32_t hError);
void giveBackLink(const std::string& system, LinkPtr link);

// A table of objects of one kind under numbered handles.
template <typename T>
class HandleTable {
 public:
  uint32_t add(std::shared_ptr<T> object) {
    std::lock_guard<std::mutex> g(lock_);
    uint32_t h = next_++;
    if (next_ == 0) next_ = 1;
    objects_[h] = std::move(object);
    return h;
  }
  std::shared_ptr<T> find(uint32_t h) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = objects_.find(h);
    return it == objects_.end() ? nullptr : it->second;
  }
  std::shared_ptr<T> take(uint32_t h) {
    std::lock_guard<std::mutex> g(lock_);
    auto it = objects_.find(h);
    if (it == objects_.end()) return nullptr;
    auto o = it->second;
    objects_.erase(it);
    return o;
  }

 private:
  std::mutex lock_;
  std::map<uint32_t, std::shared_ptr<T>> objects_;
  uint32_t next_ = 1;
};

HandleTable<DqAttributes>& attributeTable();
HandleTable<DqData>& dataTable();
HandleTable<DqQueue>& queueTable();
HandleTable<DqRead>& readTable();

// Puts text on the error handle (0: none).
void reportError(uint32_t hError, const std::string& text);
