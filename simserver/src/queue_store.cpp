/*
 * Keeps the queues in one map and guards the map and the contents of each queue with a single
 * mutex and one condition variable. Writes append at the back and wake the waiting readers. A read
 * scans from the front, so it takes the oldest entry its test accepts, and otherwise sleeps until
 * something changes. Log lines are written after the mutex is released.
 */
#include "queue_store.h"

#include <chrono>

#include "bytes.h"

namespace {

// Blanks are refused anywhere in the name, so a blank-padded name has to go through trimObjectName
// first. Ten bytes pass, eleven do not.
bool validObjectName(const std::string& n) {
  if (n.empty() || n.size() > 10) return false;
  for (char c : n)
    if (c == '/' || c == ' ' || c == '\0') return false;
  return true;
}

std::string codeText(uint32_t rc) { return "rc=" + std::to_string(rc); }

}  // namespace

// Leading and inner blanks stay. A name of blanks alone becomes empty, which create refuses.
std::string trimObjectName(const std::string& name) {
  size_t end = name.find_last_not_of(' ');
  return end == std::string::npos ? std::string() : name.substr(0, end + 1);
}

// Takes no lock itself: the caller must already hold lock_, which cannot be locked twice by one
// thread. The shared pointer keeps a queue alive for its reader after the map has dropped it.
std::shared_ptr<QueueStore::Queue> QueueStore::find(const QueueName& q) const {
  auto it = queues_.find(q);
  return it == queues_.end() ? nullptr : it->second;
}

// The checks run in order, so a bad name or attribute is reported ahead of an unsupported order,
// and that ahead of an existing queue.
uint32_t QueueStore::create(const QueueName& q, const QueueAttributes& a) {
  uint32_t rc = DQ_OK;
  {
    std::lock_guard<std::mutex> g(lock_);
    if (!validObjectName(q.lib) || !validObjectName(q.name) || q.system.empty() || a.maxRecLen == 0 ||
        a.keySize == 0 || a.keySize > 256 || (a.authority != 1 && a.authority != 2))
      rc = DQ_BAD_ARGUMENT;
    else if (a.order != DQ_ORDER_KEYED)
      rc = DQ_UNSUPPORTED;
    else if (find(q))
      rc = DQ_EXISTS;
    else
      queues_[q] = std::make_shared<Queue>(Queue{a, {}, false});
  }
  log_.line("DQ CREATE " + q.text() + " maxreclen=" + std::to_string(a.maxRecLen) +
            " order=" + std::to_string(a.order) + " keysize=" + std::to_string(a.keySize) +
            " authority=" + std::to_string(a.authority) + " force=" + std::to_string(a.forceToStorage) +
            " sender=" + std::to_string(a.senderId) + " " + codeText(rc));
  return rc;
}

uint32_t QueueStore::remove(const QueueName& q) {
  uint32_t rc = DQ_OK;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto it = queues_.find(q);
    if (it == queues_.end()) {
      rc = DQ_NOT_FOUND;
    } else {
      // A waiting reader still holds this object through its own pointer and learns of the
      // deletion from the mark. A queue created later under the same name is a different object,
      // which that reader does not see.
      it->second->deleted = true;
      queues_.erase(it);
      changed_.notify_all();
    }
  }
  log_.line("DQ DELETE " + q.text() + " " + codeText(rc));
  return rc;
}

uint32_t QueueStore::attributes(const QueueName& q, QueueAttributes* out) const {
  std::lock_guard<std::mutex> g(lock_);
  auto queue = find(q);
  if (!queue) return DQ_NOT_FOUND;
  if (out) *out = queue->attributes;
  return DQ_OK;
}

// The key must have exactly the queue's key size, while data may fill maxRecLen completely: with a
// maximum of 100, 100 bytes go in and 101 give DQ_RECORD_TOO_LONG.
uint32_t QueueStore::write(const QueueName& q, const std::string& key, const std::string& data) {
  uint32_t rc = DQ_OK;
  {
    std::lock_guard<std::mutex> g(lock_);
    auto queue = find(q);
    if (!queue)
      rc = DQ_NOT_FOUND;
    else if (key.size() != queue->attributes.keySize)
      rc = DQ_BAD_KEY;
    else if (data.size() > queue->attributes.maxRecLen)
      rc = DQ_RECORD_TOO_LONG;
    else {
      queue->entries.push_back(QueueEntry{key, data});
      // Readers of all queues share this condition variable and each has its own key test, so
      // waking just one could pick a reader that has no use for the entry.
      changed_.notify_all();
    }
  }
  log_.line("DQ WRITE " + q.text() + " key=" + toHex(key) + " len=" + std::to_string(data.size()) +
            " data=" + toHex(data) + " " + codeText(rc));
  return rc;
}

// An empty function stands for an order that is not kept; readBySearch turns it into
// DQ_UNSUPPORTED. Greater-or-equal does not mean the lowest key: with C1 and then B2 queued, a
// search from B1 takes C1, the older one.
QueueStore::KeyMatch QueueStore::searchOrder(uint16_t order, const std::string& searchKey) {
  if (order == DQ_SEARCH_EQUAL) return [searchKey](const std::string& k) { return k == searchKey; };
  if (order == DQ_SEARCH_GREATER_OR_EQUAL)
    // std::string compares as unsigned bytes (char_traits<char>::compare
    // uses memcmp), which is the server's collating order here.
    return [searchKey](const std::string& k) { return k.compare(searchKey) >= 0; };
  return nullptr;
}

uint32_t QueueStore::read(const QueueName& q, const KeyMatch& match, const std::string& selection,
                          int64_t waitMs, size_t capacity, QueueEntry& out,
                          const std::function<bool()>& abandoned) {
  uint32_t rc = takeMatching(q, match, waitMs, capacity, out, abandoned);
  std::string line = "DQ READ " + q.text() + " " + selection + " wait=" + std::to_string(waitMs) + " " + codeText(rc);
  if (rc == DQ_OK)
    line += " got key=" + toHex(out.key) + " len=" + std::to_string(out.data.size()) + " data=" + toHex(out.data);
  log_.line(line);
  return rc;
}

uint32_t QueueStore::takeMatching(const QueueName& q, const KeyMatch& match, int64_t waitMs, size_t capacity,
                                  QueueEntry& out, const std::function<bool()>& abandoned) {
  using Clock = std::chrono::steady_clock;
  // For a negative waitMs this value goes unused, as both tests of the deadline ask for waitMs > 0
  // first.
  const auto deadline = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  std::unique_lock<std::mutex> g(lock_);
  auto queue = find(q);
  if (!queue) return DQ_NOT_FOUND;
  for (;;) {
    if (queue->deleted) return DQ_DELETED;
    for (auto it = queue->entries.begin(); it != queue->entries.end(); ++it) {
      if (!match(it->key)) continue;
      // The first match decides. Too long an entry ends the read instead of letting it go on to a
      // later match, and stays where it is.
      if (it->data.size() > capacity) return DQ_BUFFER_TOO_SMALL;
      out = std::move(*it);
      queue->entries.erase(it);
      return DQ_OK;
    }
    // Comes after the scan, so a read with waitMs 0 still looks once.
    if (waitMs == 0 || (waitMs > 0 && Clock::now() >= deadline)) return DQ_NO_DATA;
    // Wake at least every 100 ms to ask whether the reader is still there.
    auto slice = Clock::now() + std::chrono::milliseconds(100);
    // With 250 ms to wait and no changes, the reader wakes at about 100, 200 and 250 ms.
    changed_.wait_until(g, (waitMs > 0 && deadline < slice) ? deadline : slice);
    if (abandoned) {
      // The callback runs without the mutex, so a slow one does not hold up the other queues. The
      // loop then starts again from the deleted mark, since the queue may have changed meanwhile.
      g.unlock();
      bool gone = abandoned();
      g.lock();
      if (gone) return DQ_ABANDONED;
    }
  }
}

// Refused searches are logged here and the others by read, which gives one line for each call. The
// queue can vanish between the attribute lookup and the read, so read looks it up again.
uint32_t QueueStore::readBySearch(const QueueName& q, uint16_t order, const std::string& key, int64_t waitMs,
                                  size_t capacity, QueueEntry& out, const std::function<bool()>& abandoned) {
  const std::string selection = "order=" + std::to_string(order) + " key=" + toHex(key);
  QueueAttributes a;
  uint32_t rc = attributes(q, &a);
  KeyMatch match = searchOrder(order, key);
  if (rc == DQ_OK && !match) rc = DQ_UNSUPPORTED;
  if (rc == DQ_OK && key.size() != a.keySize) rc = DQ_BAD_KEY;
  if (rc != DQ_OK) {
    log_.line("DQ READ " + q.text() + " " + selection + " " + codeText(rc));
    return rc;
  }
  return read(q, match, selection, waitMs, capacity, out, abandoned);
}

// The front keeps the entry's turn: the next read that matches it meets it before newer ones. If
// the queue has gone, the entry is dropped without a log line.
void QueueStore::putBack(const QueueName& q, const QueueEntry& e) {
  {
    std::lock_guard<std::mutex> g(lock_);
    auto queue = find(q);
    if (!queue) return;
    queue->entries.push_front(e);
    changed_.notify_all();
  }
  log_.line("DQ PUTBACK " + q.text() + " key=" + toHex(e.key) + " (the reader went away)");
}

std::vector<QueueEntry> QueueStore::entries(const QueueName& q) const {
  std::lock_guard<std::mutex> g(lock_);
  auto queue = find(q);
  if (!queue) return {};
  return std::vector<QueueEntry>(queue->entries.begin(), queue->entries.end());
}

void QueueStore::clear() {
  std::lock_guard<std::mutex> g(lock_);
  for (auto& q : queues_) q.second->deleted = true;
  queues_.clear();
  changed_.notify_all();
}
