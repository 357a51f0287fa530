// The server's keyed data queues: one per system, library and name, each
// with the attributes it was created with and its entries in the order
// written. Reads are destructive; a read can wait for an entry, and a
// queue's deletion ends every read waiting on it with a failure.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "server_log.h"

// Codes of the queue service; the PC's stand-in returns them unchanged.
enum DqCode : uint32_t {
  DQ_OK = 0,
  DQ_BAD_ARGUMENT = 6001,     // a name, attribute or key that the queue cannot take
  DQ_NOT_FOUND = 6002,        // no such queue
  DQ_EXISTS = 6003,           // create: the queue is there already
  DQ_RECORD_TOO_LONG = 6004,  // write: the record is longer than the queue's maximum
  DQ_BAD_KEY = 6005,          // key length other than the queue's key size
  DQ_DELETED = 6006,          // read: the queue was deleted while the read waited
  DQ_BUFFER_TOO_SMALL = 6007, // read: the entry found is longer than the reader's buffer; it stays
  DQ_REFUSED = 6008,          // refused on a test's request (fault injection)
  DQ_UNSUPPORTED = 6011,      // a queue order or search order the server does not keep
  DQ_ABANDONED = 6012,        // read: the reader went away while waiting
  DQ_NO_DATA = 6017,          // read: the wait ran out with no matching entry
};

enum { DQ_SEARCH_EQUAL = 1, DQ_SEARCH_GREATER_OR_EQUAL = 4 };
enum { DQ_ORDER_KEYED = 2 };

struct QueueName {
  std::string system, lib, name;
  bool operator<(const QueueName& o) const {
    return std::tie(system, lib, name) < std::tie(o.system, o.lib, o.name);
  }
  std::string text() const { return system + " " + lib + "/" + name; }
};

struct QueueAttributes {
  uint32_t maxRecLen = 0, order = 0, keySize = 0, authority = 0, forceToStorage = 0, senderId = 0;
};

struct QueueEntry {
  std::string key, data;
};

class QueueStore {
 public:
  explicit QueueStore(ServerLog& log) : log_(log) {}

  uint32_t create(const QueueName& q, const QueueAttributes& a);
  uint32_t remove(const QueueName& q);
  uint32_t attributes(const QueueName& q, QueueAttributes* out) const;
  uint32_t write(const QueueName& q, const std::string& key, const std::string& data);

  // The reader's test of a key (search order 1 and 4, or the server's own
  // selections such as "first byte is 'A'").
  using KeyMatch = std::function<bool(const std::string& key)>;
  static KeyMatch searchOrder(uint16_t order, const std::string& searchKey);

  // Takes the oldest entry whose key matches. waitMs: -1 no limit, 0 no
  // wait. capacity: the longest entry the reader can take. abandoned, when
  // given, is asked now and then during the wait; true ends the read.
  // selection describes the match for the log.
  uint32_t read(const QueueName& q, const KeyMatch& match, const std::string& selection, int64_t waitMs,
                size_t capacity, QueueEntry& out, const std::function<bool()>& abandoned = nullptr);
  // A read for the PC: the search order and key as the PC gives them.
  uint32_t readBySearch(const QueueName& q, uint16_t order, const std::string& key, int64_t waitMs,
                        size_t capacity, QueueEntry& out, const std::function<bool()>& abandoned);
  // Puts an entry that a reader took but could not deliver back in front.
  void putBack(const QueueName& q, const QueueEntry& e);

  std::vector<QueueEntry> entries(const QueueName& q) const;   // a copy, nothing taken
  void clear();   // every queue gone, every waiting read ended

 private:
  struct Queue {
    QueueAttributes attributes;
    std::deque<QueueEntry> entries;
    bool deleted = false;
  };
  std::shared_ptr<Queue> find(const QueueName& q) const;
  uint32_t takeMatching(const QueueName& q, const KeyMatch& match, int64_t waitMs, size_t capacity,
                        QueueEntry& out, const std::function<bool()>& abandoned);

  ServerLog& log_;
  mutable std::mutex lock_;
  std::condition_variable changed_;
  std::map<QueueName, std::shared_ptr<Queue>> queues_;
};

// A queue or library name as the server keeps it: trailing blanks dropped.
std::string trimObjectName(const std::string& name);
