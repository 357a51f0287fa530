/*
 * Records the data-queue calls of one request and turns them into a step-by-step account of its
 * time. While the timed table is installed, each call passes through a wrapper that notes it in
 * the list of its own thread, if beginSteps has set one. endSteps then groups the list into queue
 * operations and takes the differences between their times. Each beginSteps therefore has to be
 * matched by endSteps on the same thread, with times taken from nowMs.
 */
#include "road_steps.h"

#include <windows.h>

#include "bench_figures.h"
#include "dq_service.h"

namespace bench {

namespace {

typedef void (*SetCallsFn)(const DataQueueCalls*);
typedef uint16_t (*ConvertFn)(char*, const char*, uint32_t*, uint32_t);

enum CallKind { CALL_OTHER, CALL_CLOSE, CALL_DELETE_DATA, CALL_WRITE, CALL_ASYNC_READ, CALL_CHECK };

struct Call {
  CallKind kind;
  double startMs, endMs;
  uint32_t rc;
};

// The calls of the request being timed on this thread (none elsewhere).
thread_local std::vector<Call>* t_calls = nullptr;

// Without a list on this thread the call goes straight through, so other threads' calls are not
// recorded. The result is handed on unchanged in both cases.
template <class F>
uint32_t timed(CallKind kind, F call) {
  if (!t_calls) return call();
  const double t0 = nowMs();
  const uint32_t rc = call();
  t_calls->push_back(Call{kind, t0, nowMs(), rc});
  return rc;
}

uint32_t Open(const char* n, const char* l, const char* s, uint32_t* h, uint32_t e) {
  return timed(CALL_OTHER, [&] { return zvkDQ_Open(n, l, s, h, e); });
}
uint32_t Close(uint32_t h) {
  return timed(CALL_CLOSE, [&] { return zvkDQ_Close(h); });
}
uint32_t Delete(const char* n, const char* l, const char* s, uint32_t e) {
  return timed(CALL_OTHER, [&] { return zvkDQ_Delete(n, l, s, e); });
}
uint32_t CreateData() {
  return timed(CALL_OTHER, [&] { return zvkDQ_CreateData(); });
}
uint32_t DeleteData(uint32_t h) {
  return timed(CALL_DELETE_DATA, [&] { return zvkDQ_DeleteData(h); });
}
uint32_t SetDataAddr(uint32_t h, void* p, uint32_t n) {
  return timed(CALL_OTHER, [&] { return zvkDQ_SetDataAddr(h, p, n); });
}
uint32_t SetConvert(uint32_t h, uint32_t v) {
  return timed(CALL_OTHER, [&] { return zvkDQ_SetConvert(h, v); });
}
uint32_t SetKey(uint32_t h, const void* k, uint32_t n) {
  return timed(CALL_OTHER, [&] { return zvkDQ_SetKey(h, k, n); });
}
uint32_t SetSearchOrder(uint32_t h, uint16_t o) {
  return timed(CALL_OTHER, [&] { return zvkDQ_SetSearchOrder(h, o); });
}
uint32_t Write(uint32_t q, uint32_t d, uint32_t f, uint32_t e) {
  return timed(CALL_WRITE, [&] { return zvkDQ_Write(q, d, f, e); });
}
uint32_t AsyncRead(uint32_t q, uint32_t d, int32_t w, uint32_t* h, uint32_t e) {
  return timed(CALL_ASYNC_READ, [&] { return zvkDQ_AsyncRead(q, d, w, h, e); });
}
uint32_t CheckData(uint32_t h, uint32_t e) {
  return timed(CALL_CHECK, [&] { return zvkDQ_CheckData(h, e); });
}
uint32_t GetRetKey(uint32_t h, void* k) {
  return timed(CALL_OTHER, [&] { return zvkDQ_GetRetKey(h, k); });
}
uint32_t GetDataLen(uint32_t h, uint32_t* n) {
  return timed(CALL_OTHER, [&] { return zvkDQ_GetDataLen(h, n); });
}

// Filled by position, so the order must match the members of DataQueueCalls. Close and DeleteData
// have the same signature: swapping them would still compile, but would call the wrong service.
const DataQueueCalls TIMED_CALLS = {Open,      Close,     Delete,    CreateData, DeleteData, SetDataAddr, SetConvert,
                                    SetKey,    SetSearchOrder, Write, AsyncRead, CheckData,  GetRetKey,   GetDataLen};

// Null when the library does not export the setter, which is how both callers notice a build
// without the seam.
SetCallsFn setCalls() {
  return reinterpret_cast<SetCallsFn>(GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "qtSetDataQueueCalls"));
}

// One queue operation of the library: from its first call to its last,
// with the exchange with the server inside it (a write; a read from its
// start to the check that ended it).
struct QueueOp {
  // A negative start means that the operation has no call yet. For one lasting from 10 to 20 with
  // its exchange from 12 to 17, exchange() and around() are 5 each.
  double startMs = -1, endMs = 0, exchangeStartMs = 0, exchangeEndMs = 0;
  bool isWrite = false, isRead = false;
  double exchange() const { return exchangeEndMs - exchangeStartMs; }
  double around() const { return (endMs - startMs) - exchange(); }
};

// A write ends when its queue is closed; a read when its data object goes,
// after the check that ended the read.
std::vector<QueueOp> queueOps(const std::vector<Call>& calls) {
  std::vector<QueueOp> ops;
  QueueOp op;
  for (const Call& c : calls) {
    // Whatever call follows the end of one operation opens the next, whether or not it belongs to
    // an exchange.
    if (op.startMs < 0) op.startMs = c.startMs;
    switch (c.kind) {
      case CALL_WRITE:
        op.isWrite = true;
        op.exchangeStartMs = c.startMs;
        op.exchangeEndMs = c.endMs;
        break;
      case CALL_ASYNC_READ:
        op.isRead = true;
        op.exchangeStartMs = c.startMs;
        break;
      case CALL_CHECK:
        // A pending check leaves the read running. With the read started at 10, a pending check
        // ending at 12 and a final one at 15, the exchange is 5.
        if (c.rc != ZVKDQ_PENDING) op.exchangeEndMs = c.endMs;
        break;
      default:
        break;
    }
    // The flags matter because both kinds of operation may close a queue and delete a data object:
    // a close does not end a read, nor a deletion a write. An operation without its ending call is
    // not added to the list.
    const bool ends = (c.kind == CALL_CLOSE && op.isWrite) || (c.kind == CALL_DELETE_DATA && op.isRead);
    if (ends) {
      op.endMs = c.endMs;
      ops.push_back(op);
      op = QueueOp();
    }
  }
  return ops;
}

// Each round is timed by itself, so the clock's own cost is part of the figure; the median keeps a
// few interrupted rounds from distorting it.
template <class F>
double medianOf(int times, F once) {
  std::vector<double> t;
  for (int i = 0; i < times; ++i) {
    const double t0 = nowMs();
    once();
    t.push_back(nowMs() - t0);
  }
  return percentile(t, 0.5);
}

}  // namespace

bool startTimingSteps() {
  SetCallsFn set = setCalls();
  if (!set) return false;
  set(&TIMED_CALLS);
  return true;
}

void stopTimingSteps() {
  if (SetCallsFn set = setCalls()) set(nullptr);
}

void beginSteps() {
  // One list per thread, reused between requests: clear() keeps its memory, so later requests
  // seldom allocate while being timed.
  static thread_local std::vector<Call> calls;
  calls.clear();
  t_calls = &calls;
}

bool endSteps(double startMs, double endMs, RoadSteps* out) {
  std::vector<Call>* calls = t_calls;
  // Recording stops before any check, so a request that is rejected below leaves nothing switched
  // on.
  t_calls = nullptr;
  if (!calls) return false;
  std::vector<QueueOp> ops = queueOps(*calls);
  // The indexes below rely on exactly this sequence: read, write, read. On a mismatch *out is left
  // as it was.
  if (ops.size() != 3 || !ops[0].isRead || !ops[1].isWrite || !ops[2].isRead) return false;
  RoadSteps s;
  s.whole = endMs - startMs;
  s.beforeObtainRead = ops[0].startMs - startMs;
  s.obtainRead = ops[0].exchange();
  s.obtainToWrite = ops[1].startMs - ops[0].endMs;
  s.write = ops[1].exchange();
  s.writeToRead = ops[2].startMs - ops[1].endMs;
  s.answerRead = ops[2].exchange();
  s.afterRead = endMs - ops[2].endMs;
  // With this the parts add up to whole: the gaps between operations, the three exchanges and the
  // calls around them cover the time from startMs to endMs once. A new step must be taken out of
  // one of them to keep that sum.
  s.queueCalls = ops[0].around() + ops[1].around() + ops[2].around();
  *out = s;
  return true;
}

double timeObtainMutex() {
  const double t0 = nowMs();
  HANDLE h = CreateMutexA(nullptr, TRUE, "QRVNBENCH_OBTAIN");
  // Windows ignores the request for initial ownership when the mutex already exists, so it has to
  // be waited for here. GetLastError must directly follow the creation, before another call can
  // change it.
  if (h && GetLastError() == ERROR_ALREADY_EXISTS) WaitForSingleObject(h, INFINITE);
  ReleaseMutex(h);
  CloseHandle(h);
  return nowMs() - t0;
}

StepCosts measureStepCosts() {
  const int TIMES = 1000;
  StepCosts c;
  HANDLE lock = CreateMutexA(nullptr, FALSE, "QRVNBENCH_LIST");
  c.listLock = medianOf(TIMES, [lock] {
    WaitForSingleObject(lock, INFINITE);
    ReleaseMutex(lock);
  });
  CloseHandle(lock);
  auto convert = reinterpret_cast<ConvertFn>(GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "cbAscToEbcCharArray"));
  // Without this export the conversion's cost stays 0.
  if (convert)
    c.keyConversion = medianOf(TIMES, [convert] {
      char key[13] = {};
      // Passed by pointer, so it is set afresh in every round.
      uint32_t room = 12;
      convert(key, "SA0000AAA000", &room, 12);
    });
  return c;
}

}  // namespace bench
