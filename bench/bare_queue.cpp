/*
 * Puts single records on a data queue and takes them back by one fixed key, so that a caller can
 * time the bare queue calls. create must succeed before records are written or read, and the queue
 * goes away with the object. Each write and each read opens and closes the queue anew and reports
 * failure as false.
 */
#include "bare_queue.h"

#include <string.h>

#include <vector>

#include "zvkdq.h"

namespace bench {

namespace {

const char* const LIB = "QRVNDQLIB";
const char* const NAME = "QRVNBENCH";
const uint32_t MAX_RECORD = 8320;
const uint32_t HEADER = 128;
// 'S' + a request id, in the server's characters.
const char KEY[12] = {'\xE2', '\xF0', '\xF0', '\xF0', '\xF0', '\xC1', '\xC1', '\xC1', '\xF0', '\xF0', '\xF0', '\xF0'};

}  // namespace

BareQueue::~BareQueue() {
  // After a failed create nothing is deleted, so a queue of that name that this object did not
  // make stays.
  if (created_) zvkDQ_Delete(NAME, LIB, system_.c_str(), 0);
}

bool BareQueue::create() {
  uint32_t attr = zvkDQ_CreateAttr();
  zvkDQ_SetMaxRecLen(attr, MAX_RECORD);
  zvkDQ_SetOrder(attr, 2);
  // Must equal the size of KEY and the key length that write and read pass.
  zvkDQ_SetKeySize(attr, 12);
  zvkDQ_SetAuthority(attr, 1);
  created_ = zvkDQ_Create(NAME, LIB, system_.c_str(), attr, 0) == 0;
  zvkDQ_DeleteAttr(attr);
  return created_;
}

bool BareQueue::write(const unsigned char* record, uint32_t len) {
  uint32_t queue = 0;
  if (zvkDQ_Open(NAME, LIB, system_.c_str(), &queue, 0) != 0) return false;
  uint32_t data = zvkDQ_CreateData();
  zvkDQ_SetDataAddr(data, const_cast<unsigned char*>(record), len);
  zvkDQ_SetConvert(data, 0);
  zvkDQ_SetKey(data, KEY, 12);
  bool ok = zvkDQ_Write(queue, data, 1, 0) == 0;
  zvkDQ_DeleteData(data);
  zvkDQ_Close(queue);
  return ok;
}

// As the transport reads: the check waits on the connection for the entry,
// so it is called again at once while the read is pending.
bool BareQueue::read(unsigned char* buffer, uint32_t size) {
  uint32_t queue = 0;
  if (zvkDQ_Open(NAME, LIB, system_.c_str(), &queue, 0) != 0) return false;
  uint32_t data = zvkDQ_CreateData();
  zvkDQ_SetDataAddr(data, buffer, size);
  zvkDQ_SetConvert(data, 0);
  zvkDQ_SetKey(data, KEY, 12);
  zvkDQ_SetSearchOrder(data, ZVKDQ_SEARCH_EQUAL);
  uint32_t handle = 0;
  bool ok = zvkDQ_AsyncRead(queue, data, 30, &handle, 0) == 0;
  // If the read was not accepted, check stays pending and ok alone makes the result false.
  uint32_t check = ZVKDQ_PENDING;
  while (ok && (check = zvkDQ_CheckData(handle, 0)) == ZVKDQ_PENDING) {
  }
  zvkDQ_Close(queue);
  zvkDQ_DeleteData(data);
  return ok && check == 0;
}

bool BareQueue::read() {
  static unsigned char buffer[MAX_RECORD];
  return read(buffer, sizeof buffer);
}

bool BareQueue::writeAllThenReadAll(const unsigned char* data, uint32_t len, uint32_t recordLen) {
  // recordLen must exceed HEADER, since the subtraction is unsigned.
  const uint32_t room = recordLen - HEADER;
  std::vector<unsigned char> record(recordLen, 0);
  uint32_t records = 0;
  // With recordLen 8320 the room is 8192, so 1000000 bytes go out as 123 records, the last
  // carrying 576. A len of 0 writes nothing and succeeds.
  for (uint32_t sent = 0; sent < len; sent += room, ++records) {
    uint32_t count = len - sent < room ? len - sent : room;
    memcpy(record.data() + HEADER, data + sent, count);
    if (!write(record.data(), HEADER + count)) return false;
  }
  for (uint32_t i = 0; i < records; ++i)
    if (!read(record.data(), recordLen)) return false;
  return true;
}

}  // namespace bench
