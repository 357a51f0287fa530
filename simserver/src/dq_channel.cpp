// Requests on a queue channel (each frame one request, answered by one
// frame): u8 operation, str system, str library, str queue, then
//   'C' create: u32 max record length, order, key size, authority, force
//       to storage, sender id
//   'D' delete
//   'W' write: str key, str record
//   'R' read: u32 search order, str key, u32 wait (seconds; all bits set:
//       no limit), u32 buffer size
// Answer: u32 code, str text; a read with code 0 adds str key, str record.
#include "bytes.h"
#include "channels.h"
#include "frames.h"
#include "server_chars.h"

#include <chrono>
#include <thread>

namespace {

std::string answer(uint32_t rc, const std::string& text) { return FieldWriter().u32(rc).str(text).bytes(); }

std::string textOf(uint32_t rc) {
  switch (rc) {
    case DQ_OK: return "done";
    case DQ_BAD_ARGUMENT: return "bad name or attribute";
    case DQ_NOT_FOUND: return "queue not found";
    case DQ_EXISTS: return "queue exists";
    case DQ_RECORD_TOO_LONG: return "record longer than the queue allows";
    case DQ_BAD_KEY: return "key length is not the queue's key size";
    case DQ_DELETED: return "queue deleted while the read waited";
    case DQ_BUFFER_TOO_SMALL: return "entry longer than the reader's buffer";
    case DQ_REFUSED: return "refused by the server";
    case DQ_UNSUPPORTED: return "order or search order not kept by the server";
    case DQ_NO_DATA: return "no entry within the wait";
    default: return "failed";
  }
}

// A read held by the fault dq.hold_answer_read: neither answered nor ended
// until a RESUME or a reset, whatever its wait. False when its reader went
// away meanwhile.
bool holdRead(ServerState& state, int fd, const QueueName& q, const std::string& key) {
  const uint32_t resumes = state.resumes.load(), generation = state.generation.load();
  state.log.line("DQ READ held " + q.text() + " key=" + toHex(key) + " (fault)");
  while (state.resumes.load() == resumes && state.generation.load() == generation) {
    if (peerClosed(fd)) {
      state.log.line("DQ READ held " + q.text() + " key=" + toHex(key) + ": the reader went away");
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (peerClosed(fd)) {
    state.log.line("DQ READ held " + q.text() + " key=" + toHex(key) + ": the reader went away");
    return false;
  }
  state.log.line("DQ READ resumed " + q.text() + " key=" + toHex(key));
  return true;
}

bool refused(ServerState& state, const char* fault, const QueueName& q) {
  if (!state.faults.take(fault)) return false;
  state.log.line(std::string("DQ ") + fault + " " + q.text() + " refused (fault)");
  return true;
}

}  // namespace

void serveQueueChannel(ServerState& state, int fd) {
  std::string request;
  while (readFrame(fd, request)) {
    ++state.queueRequests;
    FieldReader in(request);
    const uint8_t op = in.u8();
    QueueName q{in.str(), trimObjectName(in.str()), trimObjectName(in.str())};
    std::string reply;
    if (!in.ok()) {
      reply = answer(DQ_BAD_ARGUMENT, "malformed request");
    } else if (op == 'C') {
      QueueAttributes a;
      a.maxRecLen = in.u32();
      a.order = in.u32();
      a.keySize = in.u32();
      a.authority = in.u32();
      a.forceToStorage = in.u32();
      a.senderId = in.u32();
      uint32_t rc = !in.ok() ? DQ_BAD_ARGUMENT : refused(state, "dq.refuse_create", q) ? DQ_REFUSED : state.store.create(q, a);
      reply = answer(rc, textOf(rc));
    } else if (op == 'D') {
      uint32_t rc = refused(state, "dq.refuse_delete", q) ? DQ_REFUSED : state.store.remove(q);
      reply = answer(rc, textOf(rc));
    } else if (op == 'W') {
      std::string key = in.str(), data = in.str();
      uint32_t rc = !in.ok() ? DQ_BAD_ARGUMENT : refused(state, "dq.refuse_write", q) ? DQ_REFUSED : state.store.write(q, key, data);
      reply = answer(rc, textOf(rc));
    } else if (op == 'R') {
      uint32_t order = in.u32();
      std::string key = in.str();
      uint32_t wait = in.u32();
      uint32_t capacity = in.u32();
      QueueEntry e;
      uint32_t rc;
      // A read for one answer (one key, not the free-processor entries).
      const bool answerRead = order == DQ_SEARCH_EQUAL && key != toServerChars("FFFFFFFFFFFF");
      if (in.ok() && answerRead && state.faults.take("dq.hold_answer_read") && !holdRead(state, fd, q, key)) return;
      if (!in.ok() || order > 0xFFFF)
        rc = DQ_BAD_ARGUMENT;
      else if (refused(state, "dq.refuse_read", q))
        rc = DQ_REFUSED;
      else
        rc = state.store.readBySearch(q, static_cast<uint16_t>(order), key,
                                      wait == 0xFFFFFFFFu ? -1 : int64_t(wait) * 1000, capacity, e,
                                      [fd] { return peerClosed(fd); });
      reply = answer(rc, textOf(rc));
      if (rc == DQ_OK) {
        reply += FieldWriter().str(e.key).str(e.data).bytes();
        // A reader that went away just now would not get it: the entry is
        // not lost.
        if (peerClosed(fd) || !writeFrame(fd, reply)) {
          state.store.putBack(q, e);
          return;
        }
        continue;
      }
    } else {
      reply = answer(DQ_BAD_ARGUMENT, "unknown operation");
    }
    if (!writeFrame(fd, reply)) return;
  }
}
