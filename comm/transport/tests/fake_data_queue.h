// A keyed data queue inside the test process, put in place of the client
// suite's queues for the communications library of this process. Keys and
// records are kept as written (server form). Reads follow the search
// orders: 1 an equal key, 4 the first entry whose key is >= the search key.
#pragma once
#include <windows.h>
#include <string.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "dq_service.h"

namespace fakedq {

// Keeps the queue, the data objects and the pending reads in one State under one mutex, behind the
// table of calls that the library uses for real queues. A test calls install() first, feeds
// entries with put() and looks at the library's writes through written(). A read is started by
// AsyncRead and then asked for with CheckData until it gives an entry, runs out of time or fails.
// Queue names and handles are ignored, so there is one queue for all systems.
struct Entry {
  std::string key;  // 12 bytes, server form
  std::string data;
};

// Serves writes and reads alike. buffer belongs to the caller and must stay valid until the write
// or read is done; retKey and retLen are filled when CheckData finds an entry.
struct DataObject {
  void* buffer = nullptr;
  uint32_t size = 0;
  std::string key;
  uint16_t order = 1;
  std::string retKey;
  uint32_t retLen = 0;
};

struct Read {
  uint32_t data = 0;
  DWORD deadline = 0;
  bool forever = false;
};

struct State {
  std::mutex m;
  std::condition_variable cv;
  std::deque<Entry> queue;
  // A log of the library's writes that reads do not shorten, whereas queue loses an entry once it
  // is read.
  std::vector<Entry> written;
  std::set<std::string> refusedKeys;  // writes under these keys fail
  std::map<uint32_t, DataObject> data;
  std::map<uint32_t, Read> reads;
  // One sequence for data objects and reads; it starts at 1 because the caller of CreateData takes
  // 0 as failure.
  uint32_t next = 1;
  unsigned generation = 0;  // bumped by a delete: pending reads then fail
  std::map<uint32_t, unsigned> readGeneration;
};

inline State& state() {
  static State s;
  return s;
}

inline uint32_t Open(const char*, const char*, const char*, uint32_t* ph, uint32_t) {
  *ph = 77;
  return 0;
}
inline uint32_t Close(uint32_t) { return 0; }
inline uint32_t Delete(const char*, const char*, const char*, uint32_t) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  s.queue.clear();
  ++s.generation;
  s.cv.notify_all();
  return 0;
}
inline uint32_t CreateData() {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  uint32_t h = s.next++;
  s.data[h] = DataObject();
  return h;
}
inline uint32_t DeleteData(uint32_t h) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  return s.data.erase(h) ? 0 : 1;
}
inline uint32_t SetDataAddr(uint32_t h, void* p, uint32_t n) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h)) return 1;
  s.data[h].buffer = p;
  s.data[h].size = n;
  return 0;
}
inline uint32_t SetConvert(uint32_t h, uint32_t c) { return c == 0 ? 0 : 1; }
inline uint32_t SetKey(uint32_t h, const void* k, uint32_t n) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h) || n != 12) return 1;
  s.data[h].key.assign(static_cast<const char*>(k), n);
  return 0;
}
inline uint32_t SetSearchOrder(uint32_t h, uint16_t o) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h)) return 1;
  s.data[h].order = o;
  return 0;
}
inline uint32_t Write(uint32_t, uint32_t h, uint32_t, uint32_t) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h)) return 1;
  const DataObject& d = s.data[h];
  if (s.refusedKeys.count(d.key)) return 5;
  Entry e{d.key, std::string(static_cast<const char*>(d.buffer), d.size)};
  s.written.push_back(e);
  s.queue.push_back(e);
  s.cv.notify_all();
  return 0;
}
inline uint32_t AsyncRead(uint32_t, uint32_t h, int32_t wait, uint32_t* phRead, uint32_t) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h)) return 1;
  uint32_t r = s.next++;
  // A positive wait is in seconds, so 2 gives a deadline 2000 ms ahead; 0 is due at once, though
  // CheckData still searches the queue before it gives up.
  s.reads[r] = Read{h, GetTickCount() + (wait > 0 ? static_cast<DWORD>(wait) * 1000 : 0), wait < 0};
  s.readGeneration[r] = s.generation;
  *phRead = r;
  return 0;
}
// CheckData searches from the front, so order 4 yields the oldest entry that qualifies, not the
// one with the smallest key.
inline bool matches(const DataObject& d, const std::string& key) {
  return d.order == 4 ? key >= d.key : key == d.key;
}
inline uint32_t CheckData(uint32_t hRead, uint32_t) {
  State& s = state();
  std::unique_lock<std::mutex> l(s.m);
  if (!s.reads.count(hRead)) return 1;
  // Searches, waits up to 150 ms for a change and searches once more, so that a polling caller
  // neither spins nor blocks for long.
  for (int round = 0; round < 2; ++round) {
    if (s.readGeneration[hRead] != s.generation) return 3;  // the queue was deleted
    Read& r = s.reads[hRead];
    DataObject& d = s.data[r.data];
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
      if (!matches(d, it->key)) continue;
      if (it->data.size() > d.size) return 2;  // does not fit the buffer
      memcpy(d.buffer, it->data.data(), it->data.size());
      d.retKey = it->key;
      d.retLen = static_cast<uint32_t>(it->data.size());
      s.queue.erase(it);
      s.reads.erase(hRead);
      return 0;
    }
    // The signed difference holds across the wrap of the tick count: deadline 5 and now 0xFFFFFFFB
    // give -10, which is not yet due.
    if (!r.forever && static_cast<LONG>(GetTickCount() - r.deadline) >= 0) {
      s.reads.erase(hRead);
      return ZVKDQ_NO_DATA;
    }
    if (round == 0) s.cv.wait_for(l, std::chrono::milliseconds(150));
  }
  return ZVKDQ_PENDING;
}
inline uint32_t GetRetKey(uint32_t h, void* k) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h) || s.data[h].retKey.size() != 12) return 1;
  memcpy(k, s.data[h].retKey.data(), 12);
  return 0;
}
inline uint32_t GetDataLen(uint32_t h, uint32_t* n) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  if (!s.data.count(h)) return 1;
  *n = s.data[h].retLen;
  return 0;
}

inline const DataQueueCalls* calls() {
  // Filled by position, so the order must match the members of DataQueueCalls; Close and
  // DeleteData have the same type, and the compiler would not notice them swapped.
  static const DataQueueCalls c = {Open, Close, Delete, CreateData, DeleteData, SetDataAddr, SetConvert,
                                   SetKey, SetSearchOrder, Write, AsyncRead, CheckData, GetRetKey, GetDataLen};
  return &c;
}

// Puts the fake in place and empties it.
inline void install() {
  State& s = state();
  {
    std::lock_guard<std::mutex> l(s.m);
    s.queue.clear();
    s.written.clear();
    s.refusedKeys.clear();
  }
  qtSetDataQueueCalls(calls());
}

inline void put(const std::string& key, const std::string& data) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  // Neither logged in written nor checked against refusedKeys: this is the server's side of the
  // queue.
  s.queue.push_back(Entry{key, data});
  s.cv.notify_all();
}
inline std::vector<Entry> written() {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  return s.written;
}
inline size_t queued() {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  return s.queue.size();
}
inline void refuseKey(const std::string& key) {
  State& s = state();
  std::lock_guard<std::mutex> l(s.m);
  // Holds for every later write under this key until install(); the key must be in server form, as
  // Write compares it with the stored bytes.
  s.refusedKeys.insert(key);
}

}  // namespace fakedq
