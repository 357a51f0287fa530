// Queue operations: each is one request to the server system that keeps
// the queue, over a queue channel. Opening a queue asks the server nothing:
// it only names the queue for the calls that follow, and a queue that is
// not there is reported by the write or read that needs it (ZVKDQ_NO_QUEUE).
// A write borrows a pooled connection for its one exchange; every read
// holds one of its own until the server has answered it (when the read
// ended), so that a read can wait on the server while its caller checks.
// Connections come from and go back to the pool.
//
// A read with a wait ends by that wait even when the server stays silent
// (a stopped server process, a lost frame): a little after the wait it is
// ended as a read whose wait ran out, and its connection is dropped.
#include "dq_objects.h"

#include <windows.h>
#include <string.h>

#include "zvkdq.h"

namespace {

// How long after its wait a read still waits for a server that says
// nothing (milliseconds).
const uint32_t SILENT_SERVER_MARGIN_MS = 1000;

// A check of a pending read waits at most this long on the read's
// connection for the answer (milliseconds): an answer that comes meanwhile
// ends the check at once, and callers that check every 200 ms need not
// sleep between checks.
const int CHECK_WAIT_MS = 200;

// A request's answer: the code and the server's text, for a read the entry.
struct Answer {
  uint32_t code = DQ_UNREACHABLE;
  std::string text, key, record;
};

bool validNames(const char* name, const char* lib, const char* system) {
  return name && *name && lib && *lib && system && *system;
}

Answer readAnswer(tolvane::ServerLink& link, const std::string& payload, bool isRead) {
  Answer a;
  tolvane::FrameReader in(payload);
  a.code = in.u32();
  a.text = in.str();
  if (isRead && a.code == 0) {
    a.key = in.str();
    a.record = in.str();
  }
  if (!in.ok()) {
    a.code = DQ_UNREACHABLE;
    a.text = "malformed answer of the server";
    link.close();
  }
  return a;
}

Answer request(tolvane::ServerLink& link, const std::string& payload) {
  std::string reply;
  if (!link.send(payload) || link.receive(reply, -1) != tolvane::Received::Frame) {
    link.close();
    return Answer{DQ_UNREACHABLE, "the connection to the server ended", "", ""};
  }
  return readAnswer(link, reply, false);
}

tolvane::FrameWriter queueRequest(char op, const std::string& system, const std::string& lib, const std::string& name) {
  tolvane::FrameWriter w;
  w.u8(static_cast<uint8_t>(op)).str(system).str(lib).str(name);
  return w;
}

// One request on a pooled connection (create, delete, write).
uint32_t oneOff(const std::string& system, const std::string& payload, uint32_t hError) {
  bool reused = false;
  LinkPtr link = takeLink(system, &reused, hError);
  if (!link) return DQ_UNREACHABLE;
  Answer a = request(*link, payload);
  if (a.code) reportError(hError, a.text);
  giveBackLink(system, std::move(link));
  return a.code;
}

}  // namespace

extern "C" uint32_t zvkDQ_Create(const char* pszName, const char* pszLib, const char* pszSystem, uint32_t hAttr,
                                 uint32_t hError) {
  auto attr = attributeTable().find(hAttr);
  if (!attr) return reportError(hError, "unknown attribute object"), DQ_BAD_HANDLE;
  if (!validNames(pszName, pszLib, pszSystem)) return reportError(hError, "queue, library and system must be named"), DQ_BAD_ARGUMENT;
  tolvane::FrameWriter w = queueRequest('C', pszSystem, pszLib, pszName);
  w.u32(attr->maxRecLen).u32(attr->order).u32(attr->keySize).u32(attr->authority).u32(attr->forceToStorage).u32(attr->senderId);
  return oneOff(pszSystem, w.bytes(), hError);
}

extern "C" uint32_t zvkDQ_Delete(const char* pszName, const char* pszLib, const char* pszSystem, uint32_t hError) {
  if (!validNames(pszName, pszLib, pszSystem)) return reportError(hError, "queue, library and system must be named"), DQ_BAD_ARGUMENT;
  return oneOff(pszSystem, queueRequest('D', pszSystem, pszLib, pszName).bytes(), hError);
}

extern "C" uint32_t zvkDQ_Open(const char* pszName, const char* pszLib, const char* pszSystem, uint32_t* phQueue,
                               uint32_t hError) {
  if (!phQueue) return DQ_BAD_ARGUMENT;
  *phQueue = 0;
  if (!validNames(pszName, pszLib, pszSystem)) return reportError(hError, "queue, library and system must be named"), DQ_BAD_ARGUMENT;
  auto q = std::make_shared<DqQueue>();
  q->system = pszSystem;
  q->lib = pszLib;
  q->name = pszName;
  *phQueue = queueTable().add(q);
  return 0;
}

extern "C" uint32_t zvkDQ_Close(uint32_t hQueue) { return queueTable().take(hQueue) ? 0u : uint32_t(DQ_BAD_HANDLE); }

extern "C" uint32_t zvkDQ_Write(uint32_t hQueue, uint32_t hData, uint32_t ulFlag, uint32_t hError) {
  auto q = queueTable().find(hQueue);
  auto d = dataTable().find(hData);
  if (!q || !d) return reportError(hError, "unknown queue or data object"), DQ_BAD_HANDLE;
  if (d->key.empty()) return reportError(hError, "the data object has no key"), DQ_BAD_ARGUMENT;
  (void)ulFlag;   // callers pass 1; it asks for nothing this stand-in does differently
  tolvane::FrameWriter w = queueRequest('W', q->system, q->lib, q->name);
  w.str(d->key).str(d->buffer, d->length);
  return oneOff(q->system, w.bytes(), hError);
}

extern "C" uint32_t zvkDQ_AsyncRead(uint32_t hQueue, uint32_t hData, int32_t lWaitSecs, uint32_t* phRead,
                                    uint32_t hError) {
  if (!phRead) return DQ_BAD_ARGUMENT;
  *phRead = 0;
  auto q = queueTable().find(hQueue);
  auto d = dataTable().find(hData);
  if (!q || !d) return reportError(hError, "unknown queue or data object"), DQ_BAD_HANDLE;
  if (d->key.empty()) return reportError(hError, "the data object has no key"), DQ_BAD_ARGUMENT;
  if (lWaitSecs < -1) return reportError(hError, "a wait is -1, 0 or a number of seconds"), DQ_BAD_ARGUMENT;
  auto r = std::make_shared<DqRead>();
  r->system = q->system;
  r->hData = hData;
  r->capacity = d->buffer ? d->length : 0;
  r->limited = lWaitSecs >= 0;
  r->startedAt = GetTickCount();
  r->deadlineMs = r->limited ? static_cast<uint32_t>(lWaitSecs) * 1000u + SILENT_SERVER_MARGIN_MS : 0;
  bool reused = false;
  r->link = takeLink(q->system, &reused, hError);
  if (!r->link) return DQ_UNREACHABLE;
  tolvane::FrameWriter w = queueRequest('R', q->system, q->lib, q->name);
  w.u32(d->searchOrder).str(d->key).u32(static_cast<uint32_t>(lWaitSecs)).u32(r->capacity);
  if (!r->link->send(w.bytes())) return reportError(hError, "the connection to the server ended"), DQ_UNREACHABLE;
  *phRead = readTable().add(r);
  return 0;
}

extern "C" uint32_t zvkDQ_CheckData(uint32_t hRead, uint32_t hError) {
  auto r = readTable().find(hRead);
  if (!r) return reportError(hError, "unknown read handle"), DQ_BAD_HANDLE;
  if (!r->link->readable(CHECK_WAIT_MS)) {
    if (!r->limited || GetTickCount() - r->startedAt < r->deadlineMs) return ZVKDQ_PENDING;
    readTable().take(hRead);
    r->link->close();  // the server's read ends with the connection
    return reportError(hError, "the server did not answer the read within its wait"), ZVKDQ_NO_DATA;
  }
  readTable().take(hRead);   // the read ends here, whatever its outcome
  std::string reply;
  if (r->link->receive(reply, -1) != tolvane::Received::Frame)   // it is there: no second wait
    return reportError(hError, "the connection to the server ended during the read"), DQ_UNREACHABLE;
  Answer a = readAnswer(*r->link, reply, true);
  giveBackLink(r->system, std::move(r->link));
  if (a.code) return reportError(hError, a.text), a.code;
  auto d = dataTable().find(r->hData);
  if (!d) return reportError(hError, "the read's data object was released"), DQ_BAD_HANDLE;
  if (a.record.size() > r->capacity || a.record.size() > d->length || (a.record.size() && !d->buffer))
    return reportError(hError, "the entry is longer than the read's buffer"), DQ_BAD_ARGUMENT;
  if (!a.record.empty()) memcpy(d->buffer, a.record.data(), a.record.size());
  d->returnedKey = a.key;
  d->returnedLength = static_cast<uint32_t>(a.record.size());
  return 0;
}
