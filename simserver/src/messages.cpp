#include "messages.h"

#include "bytes.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

struct PlannedRecord {
  std::string key;
  RecordHeader header;
  std::string data;
};

const int64_t LATER_RECORD_WAIT_MS = 30000;

}  // namespace

uint32_t writeMessage(QueueStore& store, Faults& faults, const std::string& faultPrefix,
                      const QueueName& queue, uint32_t maxRecLen, const OutgoingMessage& original,
                      Mutator* mutator, EventClass eventClass) {
  const size_t room = maxRecLen > RECORD_HEADER_SIZE ? maxRecLen - RECORD_HEADER_SIZE : 0;
  OutgoingMessage m = original;
  std::optional<Mutation> mutation;
  if (mutator) {
    const size_t records = room == 0 || m.data.empty() ? 1 : (m.data.size() + room - 1) / room;
    mutation = mutator->draw(eventClass, m.data, records, eventClass == EventClass::ServerRequest);
    if (mutation) mutation->onData(m.data);
  }
  const uint32_t total = static_cast<uint32_t>(m.data.size());
  std::vector<PlannedRecord> plan;
  size_t done = 0;
  do {
    size_t n = std::min(room, m.data.size() - done);
    PlannedRecord r{plan.empty() ? m.firstKey : m.laterKey, m.header, m.data.substr(done, n)};
    r.header.totalData = total;
    r.header.dataLength = static_cast<uint32_t>(n);
    done += n;
    r.header.bytesLeft = static_cast<uint32_t>(m.data.size() - done);
    plan.push_back(r);
    if (room == 0) break;   // a queue too small for any data: one header-only record
  } while (done < m.data.size());

  uint32_t lateMs = 0;
  if (faults.take(faultPrefix + "late", &lateMs)) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
  if (faults.take(faultPrefix + "change_total"))
    for (size_t i = 1; i < plan.size(); ++i) plan[i].header.totalData += 1;
  if (faults.take(faultPrefix + "bad_lengths")) plan[0].header.bytesLeft += 1;
  if (faults.take(faultPrefix + "overrun")) {
    // The lengths still add up; only the record is shorter than they say.
    RecordHeader& h = plan[0].header;
    h.dataLength += 100;
    if (h.bytesLeft >= 100) h.bytesLeft -= 100;
    else h.totalData += 100;
  }
  uint32_t claimed = 0;
  if (faults.take(faultPrefix + "claim_total", &claimed)) {
    // One record that announces a message of the claimed total: its own
    // data and the bytes still to come add up to it.
    plan.resize(1);
    RecordHeader& h = plan[0].header;
    h.totalData = claimed;
    if (h.dataLength > claimed) {
      h.dataLength = claimed;
      plan[0].data.resize(claimed);
    }
    h.bytesLeft = claimed - h.dataLength;
  }
  uint32_t version = 0;
  if (faults.take(faultPrefix + "data_version", &version))
    for (auto& r : plan) r.header.dataVersion = version;
  if (faults.take(faultPrefix + "bad_header")) plan[0].header.entryType = "KDX/JRV009";
  if (faults.take(faultPrefix + "drop_later") && plan.size() > 1) plan.pop_back();
  if (faults.take(faultPrefix + "drop_first")) plan.erase(plan.begin());
  if (faults.take(faultPrefix + "out_of_order")) std::reverse(plan.begin(), plan.end());

  std::vector<WireRecord> records;
  for (const auto& r : plan) records.push_back(WireRecord{r.key, makeRecordHeader(r.header) + r.data});
  uint32_t kept = 0;
  if (faults.take(faultPrefix + "short_record", &kept) && !records.empty() && kept < records[0].bytes.size())
    records[0].bytes.resize(kept);
  if (mutation) {
    mutation->onRecords(records);
    mutator->applied(*mutation, queue.text());
  }
  for (const auto& r : records) {
    uint32_t rc = store.write(queue, r.key, r.bytes);
    if (rc != DQ_OK) return rc;
  }
  return DQ_OK;
}

uint32_t readMessage(QueueStore& store, const QueueName& queue, const QueueStore::KeyMatch& firstMatch,
                     const std::string& firstSelection,
                     const std::function<std::string(const std::string&)>& laterKeyOf, int64_t firstWaitMs,
                     IncomingMessage& out,
                     const std::function<bool()>& abandoned) {
  QueueAttributes a;
  uint32_t rc = store.attributes(queue, &a);
  if (rc != DQ_OK) return rc;
  out = IncomingMessage{};
  QueueEntry e;
  rc = store.read(queue, firstMatch, firstSelection, firstWaitMs, a.maxRecLen, e, abandoned);
  if (rc != DQ_OK) return rc;
  out.firstKey = e.key;
  RecordHeader& h = out.header;
  if (!parseRecordHeader(e.data, h)) {
    out.problem = "first record has no known header";
    return DQ_OK;
  }
  if (uint64_t(h.dataLength) + h.bytesLeft != h.totalData) {
    out.problem = "first record's lengths do not add up to the total";
    return DQ_OK;
  }
  if (e.data.size() != RECORD_HEADER_SIZE + uint64_t(h.dataLength)) {
    out.problem = "first record's data length is not its size";
    return DQ_OK;
  }
  out.data = e.data.substr(RECORD_HEADER_SIZE);
  uint32_t left = h.bytesLeft;
  const std::string nextKey = laterKeyOf ? laterKeyOf(e.key) : e.key;
  while (left > 0) {
    rc = store.read(queue, QueueStore::searchOrder(DQ_SEARCH_EQUAL, nextKey), "later key=" + toHex(nextKey),
                    LATER_RECORD_WAIT_MS, a.maxRecLen,
                    e, abandoned);
    if (rc == DQ_NO_DATA) {
      out.problem = "a later record did not come";
      return DQ_OK;
    }
    if (rc != DQ_OK) return rc;
    RecordHeader later;
    if (!parseRecordHeader(e.data, later) || later.entryType != h.entryType) {
      out.problem = "later record of another type";
      return DQ_OK;
    }
    if (later.totalData != h.totalData) {
      out.problem = "later record carries another total";
      return DQ_OK;
    }
    if (uint64_t(later.dataLength) + later.bytesLeft != left || later.dataLength > left) {
      out.problem = "later record out of order";
      return DQ_OK;
    }
    if (e.data.size() != RECORD_HEADER_SIZE + uint64_t(later.dataLength)) {
      out.problem = "later record's data length is not its size";
      return DQ_OK;
    }
    out.data += e.data.substr(RECORD_HEADER_SIZE);
    left = later.bytesLeft;
  }
  return DQ_OK;
}
