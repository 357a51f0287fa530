/*
 * Drives clients, as threads of this process or as processes of their own, that send 100-byte echo
 * requests without pause, and counts those that end within a window. Both kinds of run start the
 * clients, let them warm up, open the window, probe the bare queue while it passes, close it and
 * collect the counts. Threads follow a shared atomic phase; client processes follow named events
 * and report one line through a pipe. The parent alone keeps the time.
 */
#include "load_runs.h"

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>
#include <vector>

#include "bench_figures.h"
#include "qrvn/qrvncsw.h"
#include "server_figures.h"

namespace bench {

namespace {

DWORD g_warmUpMs = 2000;
DWORD g_windowMs = 10000;
// Between two probes of the window: a light load next to the clients'.
const DWORD PROBE_GAP_MS = 20;
const uint32_t PROBE_RECORD_BYTES = 128 + 100;
// No client may hold the benchmark longer than this at a start or an end.
const DWORD CLIENT_LIMIT_MS = 120000;

// A request is counted when it ends inside the window.
enum Phase { WARMING, MEASURING, STOPPED };

struct ThreadClient {
  uint32_t convId = 0;
  std::atomic<int>* phase = nullptr;
  long long requests = 0, failures = 0;
};

DWORD WINAPI threadClient(LPVOID p) {
  auto* c = static_cast<ThreadClient*>(p);
  std::vector<unsigned char> data(100, 't');
  for (;;) {
    bool ok = echoRequest(c->convId, 100, data.data());
    // Read after the request, not before: one begun in the warm-up can count, and one still under
    // way at the stop is dropped.
    int phase = c->phase->load();
    if (phase == STOPPED) return 0;
    if (phase == MEASURING) ++(ok ? c->requests : c->failures);
  }
}

// The window itself: the load and the server's processors at its start
// and end, the obtains' times within it.
void openWindow(LoadRun& run, const std::string& system) {
  run.load = machineLoad();
  run.processorsAtStart = serverProcessors(system);
}

void closeWindow(LoadRun& run, const std::string& system) { run.processorsAtEnd = serverProcessors(system); }

// Lets the window pass, timing a keyed read of an entry written just before.
void probeWindow(LoadRun& run, BareQueue* probe) {
  static const std::vector<unsigned char> record(PROBE_RECORD_BYTES, 'p');
  std::vector<double> reads;
  const double end = nowMs() + g_windowMs;
  // The deadline is looked at only between probes, so a slow probe or the sleep can run past it;
  // the callers therefore measure the window's real length. A null probe just lets the time pass
  // and leaves 0 probes.
  while (nowMs() < end) {
    if (probe && probe->write(record.data(), PROBE_RECORD_BYTES)) {
      const double t0 = nowMs();
      if (probe->read()) reads.push_back(nowMs() - t0);
    }
    Sleep(PROBE_GAP_MS);
  }
  run.probeReadMs = percentile(reads, 0.5);
  run.probes = static_cast<int>(reads.size());
}

// Parent and client build the same name from the same base: QRVNBENCH_1234_1 with READY and index
// 0 gives QRVNBENCH_1234_1_READY_0. An index below 0 leaves the last part off, for the events all
// clients share.
std::string eventName(const char* base, const char* what, int index = -1) {
  std::string n = std::string(base) + "_" + what;
  if (index >= 0) n += "_" + std::to_string(index);
  return n;
}

// What a client process reports on its standard output at its end.
struct ClientReport {
  double mainAtMs = 0, initMs = -1;
  long long requests = 0, failures = 0, obtains = 0;
  double heldMs = 0;
};

bool parseReport(const std::string& text, ClientReport& r) {
  // The format must stay in step with the printf at the end of clientProcessMain. All six values
  // are needed, so the empty output of a client that died early is no report.
  return sscanf(text.c_str(), "main=%lf init=%lf requests=%lld failed=%lld obtains=%lld held=%lf", &r.mainAtMs,
                &r.initMs, &r.requests, &r.failures, &r.obtains, &r.heldMs) == 6;
}

struct ClientProcess {
  PROCESS_INFORMATION pi = {};
  HANDLE output = nullptr;   // our end of its standard output
  HANDLE ready = nullptr;
  double askedAtMs = 0;
  bool started = false;
};

bool startClient(const char* base, int index, ClientProcess& c) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  c.ready = CreateEventA(nullptr, FALSE, FALSE, eventName(base, "READY", index).c_str());
  SECURITY_ATTRIBUTES sa = {sizeof sa, nullptr, TRUE};
  HANDLE childOut = nullptr;
  if (!c.ready || !CreatePipe(&c.output, &childOut, &sa, 0)) return false;
  SetHandleInformation(c.output, HANDLE_FLAG_INHERIT, 0);
  // main takes the client route only with exactly three arguments, so base must hold no spaces.
  std::string cmd = std::string("\"") + exe + "\" --client " + base + " " + std::to_string(index);
  std::vector<char> line(cmd.begin(), cmd.end());
  line.push_back(0);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  si.hStdOutput = childOut;
  si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
  c.askedAtMs = nowMs();
  c.started = CreateProcessA(exe, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &c.pi) != 0;
  // The child has its own copy by now. While ours stayed open, readAll would never see the end of
  // the pipe, and later clients would inherit it too.
  CloseHandle(childOut);
  return c.started;
}

std::string readAll(HANDLE h) {
  std::string s;
  char buf[512];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) s.append(buf, got);
  return s;
}

}  // namespace

bool echoRequest(uint32_t convId, uint32_t len, unsigned char* data) {
  ProcessRequestBlock req = {};
  req.ulConvId = convId;
  strcpy(req.szPgmName, "BENCH/ECHO");
  req.ulFunctionId = 1;
  req.pData = data;
  req.ulDataLen = len;
  req.ulWaitSecs = 60;
  ProcessReplyBlock reply = {};
  u16 rc = caProcessSync(&req, &reply, 0);
  // The echo counts as good when its length matches; its bytes are not compared.
  bool ok = rc == 0 && reply.ulDataLen == len;
  free(reply.pData);
  return ok;
}

double requestsPerSecond(const LoadRun& run) {
  return run.windowMs > 0 ? 1000.0 * static_cast<double>(run.requests) / run.windowMs : 0;
}

void setRunLengths(unsigned long warmUpMs, unsigned long windowMs) {
  g_warmUpMs = warmUpMs;
  g_windowMs = windowMs;
}
unsigned long warmUpMs() { return g_warmUpMs; }
unsigned long windowMs() { return g_windowMs; }

double obtainBound(const LoadRun& run) {
  // Obtains run one after another, so the time they hold the mutex caps the rate: 500 obtains
  // holding it for 2000 ms in total allow 250 a second. With no hold time measured the result is
  // 0, which callers take as no bound.
  return run.obtains.heldMs > 0 ? 1000.0 * static_cast<double>(run.obtains.obtains) / run.obtains.heldMs : 0;
}

LoadRun runThreads(uint32_t convId, const std::string& system, int clients, BareQueue* probe) {
  LoadRun run;
  run.clients = clients;
  std::atomic<int> phase{WARMING};
  // Sized once and not grown afterwards, since each thread keeps a pointer to its element.
  std::vector<ThreadClient> threads(clients);
  std::vector<HANDLE> handles;
  for (auto& t : threads) {
    t.convId = convId;
    t.phase = &phase;
    handles.push_back(CreateThread(nullptr, 0, threadClient, &t, 0, nullptr));
  }
  Sleep(g_warmUpMs);
  openWindow(run, system);
  // Warm-up obtains are thrown away right before the phase turns, so that times and requests cover
  // the same window.
  resetObtainTimes();
  double t0 = nowMs();
  phase = MEASURING;
  probeWindow(run, probe);
  phase = STOPPED;
  run.windowMs = nowMs() - t0;
  run.obtains = obtainTimes();
  closeWindow(run, system);
  // WaitForMultipleObjects takes at most 64 handles, which limits clients here.
  WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), TRUE, CLIENT_LIMIT_MS);
  for (HANDLE h : handles) CloseHandle(h);
  for (auto& t : threads) {
    run.requests += t.requests;
    run.failures += t.failures;
  }
  return run;
}

LoadRun runProcesses(const std::string& system, int clients, BareQueue* probe) {
  static int runNumber = 0;
  char base[64];
  _snprintf(base, sizeof base, "QRVNBENCH_%lu_%d", GetCurrentProcessId(), ++runNumber);
  base[sizeof base - 1] = 0;
  // The three shared events are made before any client starts, because clients only open them.
  // They are manual-reset, so one SetEvent releases every client and the event stays set for those
  // that look later.
  HANDLE go = CreateEventA(nullptr, TRUE, FALSE, eventName(base, "GO").c_str());
  HANDLE measure = CreateEventA(nullptr, TRUE, FALSE, eventName(base, "MEASURE").c_str());
  HANDLE stop = CreateEventA(nullptr, TRUE, FALSE, eventName(base, "STOP").c_str());
  LoadRun run;
  run.clients = clients;
  std::vector<ClientProcess> procs(clients);
  for (int i = 0; i < clients; ++i) startClient(base, i, procs[i]);
  for (auto& c : procs)
    if (c.started) {
      HANDLE both[2] = {c.ready, c.pi.hProcess};
      WaitForMultipleObjects(2, both, FALSE, CLIENT_LIMIT_MS);   // a client that ended early reports no figures
    }
  SetEvent(go);
  Sleep(g_warmUpMs);
  openWindow(run, system);
  double t0 = nowMs();
  // Each client resets its own obtain times when it notices this event, so there is no reset here
  // as in runThreads.
  SetEvent(measure);
  probeWindow(run, probe);
  SetEvent(stop);
  run.windowMs = nowMs() - t0;
  closeWindow(run, system);
  std::vector<double> starts, inits;
  for (auto& c : procs) {
    if (!c.started) {
      ++run.processesFailed;
      continue;
    }
    // Waiting before reading works because a client prints one short line, which the pipe holds
    // without a reader.
    if (WaitForSingleObject(c.pi.hProcess, CLIENT_LIMIT_MS) != WAIT_OBJECT_0) TerminateProcess(c.pi.hProcess, 99);
    ClientReport r;
    // An init of -1 marks a client whose communication did not start; it still prints a report but
    // counts as failed.
    if (parseReport(readAll(c.output), r) && r.initMs >= 0) {
      starts.push_back(r.mainAtMs - c.askedAtMs);
      inits.push_back(r.initMs);
      run.requests += r.requests;
      run.failures += r.failures;
      run.obtains.obtains += r.obtains;
      run.obtains.heldMs += r.heldMs;
    } else {
      ++run.processesFailed;
    }
    CloseHandle(c.output);
    CloseHandle(c.ready);
    CloseHandle(c.pi.hThread);
    CloseHandle(c.pi.hProcess);
  }
  run.startMedianMs = percentile(starts, 0.5);
  run.startMaxMs = percentile(starts, 1.0);
  run.initMedianMs = percentile(inits, 0.5);
  run.initMaxMs = percentile(inits, 1.0);
  CloseHandle(go);
  CloseHandle(measure);
  CloseHandle(stop);
  return run;
}

int clientProcessMain(const char* base, int index) {
  ClientReport r;
  r.mainAtMs = nowMs();
  uint32_t convId = 0;
  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &convId, 0);
  r.initMs = rc == 0 ? nowMs() - r.mainAtMs : -1;
  startTimingObtains();
  HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, eventName(base, "READY", index).c_str());
  HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, eventName(base, "GO").c_str());
  HANDLE measure = OpenEventA(SYNCHRONIZE, FALSE, eventName(base, "MEASURE").c_str());
  HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, eventName(base, "STOP").c_str());
  if (ready) SetEvent(ready);
  if (rc == 0 && go && measure && stop && WaitForSingleObject(go, CLIENT_LIMIT_MS) == WAIT_OBJECT_0) {
    std::vector<unsigned char> data(100, 'p');
    bool measuring = false;
    for (;;) {
      bool ok = echoRequest(convId, 100, data.data());
      if (WaitForSingleObject(stop, 0) == WAIT_OBJECT_0) break;
      // Once measuring, the client no longer polls this event, so the reset happens once, after
      // the first request that ends with the window open.
      if (!measuring && WaitForSingleObject(measure, 0) == WAIT_OBJECT_0) {
        measuring = true;
        resetObtainTimes();
      }
      if (measuring) ++(ok ? r.requests : r.failures);
    }
  }
  ObtainTimes o = obtainTimes();
  if (rc == 0) caStopKDXComm(convId, nullptr);
  printf("main=%.3f init=%.3f requests=%lld failed=%lld obtains=%lld held=%.3f\n", r.mainAtMs, r.initMs, r.requests,
         r.failures, o.obtains, o.heldMs);
  fflush(stdout);
  return rc == 0 ? 0 : 2;
}

}  // namespace bench
