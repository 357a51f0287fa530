// Figures of the communications against the simulated server, each next to
// its peer on the bare queue (or on one client) and the ratio of the two:
// the round trip of a 100-byte request, requests per second with 1, 4 and
// 16 client threads and processes, the throughput of large answers, and the
// shared heap in use before and after. It prints figures and asserts
// nothing about time.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "bare_queue.h"
#include "bench_figures.h"
#include "load_runs.h"
#include "obtain_timer.h"
#include "qrvn/qrvncsw.h"
#include "stop_system.h"

namespace {

using bench::nowMs;
using bench::percentile;
using bench::ratio;

const int WARM_UP_REQUESTS = 100;
const int TIMED_REQUESTS = 1000;
const uint32_t REQUEST_BYTES = 100;
const uint32_t HEADER_BYTES = 128;
const uint32_t RECORD_BYTES = 8320;
const int LARGE_REPEATS = 3;

// Bytes of the shared heap handed out so far, through the extra export of
// the library's test build ("-" when the library has none).
std::string heapUsed() {
  typedef u32 (*HeapUsedFn)(void);
  auto fn = reinterpret_cast<HeapUsedFn>(GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "qtHeapUsed"));
  return fn ? std::to_string(fn()) : std::string("-");
}

void printTraceState() {
  char probe[2];
  if (GetEnvironmentVariableA("QRVN_TRACE_LOG", probe, sizeof probe) == 0)
    printf("Trace: off while it measures (QRVN_TRACE_LOG is not set, so no process of the run writes one)\n");
  else
    printf("Trace: ON (QRVN_TRACE_LOG is set): every figure includes the writing of the trace\n");
}

struct RoundTrip {
  std::vector<double> stack, bare, bareRead;
  int failures = 0;
};

// Stack requests and bare pairs taken in turn, so that both see the same
// load; the bare pair writes and reads the record that the request's answer
// is (header and 100 bytes).
RoundTrip measureRoundTrip(u32 convId, bench::BareQueue& bare) {
  std::vector<unsigned char> data(REQUEST_BYTES, 's');
  std::vector<unsigned char> record(HEADER_BYTES + REQUEST_BYTES, 'r');
  RoundTrip r;
  for (int i = 0; i < WARM_UP_REQUESTS + TIMED_REQUESTS; ++i) {
    double t0 = nowMs();
    bool ok = bench::echoRequest(convId, REQUEST_BYTES, data.data());
    double t1 = nowMs();
    ok = bare.write(record.data(), static_cast<uint32_t>(record.size())) && ok;
    double t2 = nowMs();
    ok = bare.read() && ok;
    double t3 = nowMs();
    if (i < WARM_UP_REQUESTS) continue;
    r.failures += !ok;
    r.stack.push_back(t1 - t0);
    r.bare.push_back(t3 - t1);
    r.bareRead.push_back(t3 - t2);
  }
  return r;
}

void printRun(const char* kind, const bench::LoadRun& run, double oneRate) {
  double rate = 1000.0 * static_cast<double>(run.requests) / run.windowMs;
  printf("  %2d client %-9s %8.1f requests/s", run.clients, kind, rate);
  if (oneRate > 0) printf(" (%.2fx one)", ratio(rate, oneRate));
  printf(": %lld requests in %.1f s, %lld failed, load %s, request processors %ld -> %ld\n", run.requests,
         run.windowMs / 1000.0, run.failures, run.load.c_str(), run.processorsAtStart, run.processorsAtEnd);
  if (run.obtains.obtains > 0)
    printf("      \"OBTRRP\" held by obtains %.0f%% of the window, %.2f ms per obtain\n",
           100.0 * run.obtains.heldMs / run.windowMs, run.obtains.heldMs / static_cast<double>(run.obtains.obtains));
  if (run.startMaxMs > 0 || run.processesFailed)
    printf("      process start %.0f ms median, %.0f ms max; caInitializeKDXComm %.0f ms median, %.0f ms max;"
           " %d processes failed\n",
           run.startMedianMs, run.startMaxMs, run.initMedianMs, run.initMaxMs, run.processesFailed);
}

// The 16-to-1 ratio, and where it stays below 8x the bound that the serial
// obtains set: no more requests per second than obtains can follow one
// another under "OBTRRP".
void printScaling(const char* kind, const bench::LoadRun& one, const bench::LoadRun& sixteen, double bareReadMs) {
  double rateOne = 1000.0 * static_cast<double>(one.requests) / one.windowMs;
  double rate16 = 1000.0 * static_cast<double>(sixteen.requests) / sixteen.windowMs;
  printf("  16 to 1 client %s: %.2fx\n", kind, ratio(rate16, rateOne));
  if (ratio(rate16, rateOne) >= 8 || sixteen.obtains.obtains == 0) return;
  double perObtain = sixteen.obtains.heldMs / static_cast<double>(sixteen.obtains.obtains);
  double bound = 1000.0 / perObtain;
  printf("      bound measured: obtains hold \"OBTRRP\" one after another, %.2f ms each in the 16-%s window,"
         " so at most %.1f requests/s (%.2fx one)\n",
         perObtain, kind, bound, ratio(bound, rateOne));
  printf("      an obtain whose entry is waiting costs one keyed read (%.2f ms median on the bare queue);"
         " the rest is the wait for the server's %ld request processor(s) to free one\n",
         bareReadMs, sixteen.processorsAtEnd);
}

void measureLargeAnswers(u32 convId, bench::BareQueue& bare) {
  printf("Large answers (each the median of %d; bytes of the answer counted once on both sides):\n", LARGE_REPEATS);
  for (u32 mb : {1u, 10u}) {
    std::vector<unsigned char> data(mb * 1000000u, 'b');
    const u32 len = static_cast<u32>(data.size());
    std::vector<double> stack, raw;
    bool ok = true;
    for (int i = 0; i < LARGE_REPEATS; ++i) {
      double t0 = nowMs();
      ok = bench::echoRequest(convId, len, data.data()) && ok;
      double t1 = nowMs();
      ok = bare.writeAllThenReadAll(data.data(), len, RECORD_BYTES) && ok;
      stack.push_back(t1 - t0);
      raw.push_back(nowMs() - t1);
    }
    double stackRate = mb / (percentile(stack, 0.5) / 1000.0);
    double bareRate = mb / (percentile(raw, 0.5) / 1000.0);
    printf("  %2u MB answer to a %u MB request%s: whole stack %.1f MB/s, bare queue %.1f MB/s (the same records"
           " written, then read), ratio %.2f; load %s\n",
           mb, mb, ok ? "" : " (FAILED)", stackRate, bareRate, ratio(stackRate, bareRate),
           bench::machineLoad().c_str());
  }
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 4 && !strcmp(argv[1], "--client")) return bench::clientProcessMain(argv[2], atoi(argv[3]));

  const double benchStart = nowMs();
  u32 convId = 0;
  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &convId, 0);
  if (rc != 0) {
    printf("communication did not start: %u\n", rc);
    return 1;
  }
  char system[300];
  caRtvKDXCommInfo(convId, 3, system, 0);
  printf("Benchmark of the %s build against the simulated server system %s\n",
         sizeof(void*) == 8 ? "x86_64" : "i686", system);
  printTraceState();
  printf("Machine: %u processors, load %s at the start\n", bench::processorCount(), bench::machineLoad().c_str());
  const bool timed = bench::startTimingObtains();
  if (!timed) printf("(the library has no test seam: the obtains' hold of \"OBTRRP\" is not measured)\n");

  std::vector<unsigned char> first(REQUEST_BYTES, 'f');
  bench::echoRequest(convId, REQUEST_BYTES, first.data());
  const std::string heapBefore = heapUsed();
  printf("Shared heap in use before the runs (ulHeapUsed): %s bytes\n", heapBefore.c_str());

  bench::BareQueue bare(system);
  if (!bare.create()) printf("(the bare queue could not be made: its figures are 0)\n");
  double t0 = nowMs();
  const std::string rtLoad = bench::machineLoad();
  RoundTrip rt = measureRoundTrip(convId, bare);
  printf("Round trip of a 100-byte request, %d timed after %d of warm-up (%.1f s, load %s, %d failed):\n",
         TIMED_REQUESTS, WARM_UP_REQUESTS, (nowMs() - t0) / 1000.0, rtLoad.c_str(), rt.failures);
  const double stackMedian = percentile(rt.stack, 0.5), stack90 = percentile(rt.stack, 0.9);
  const double bareMedian = percentile(rt.bare, 0.5), bare90 = percentile(rt.bare, 0.9);
  printf("  whole stack:                     median %6.3f ms, 90th percentile %6.3f ms\n", stackMedian, stack90);
  printf("  bare write and keyed read:       median %6.3f ms, 90th percentile %6.3f ms\n", bareMedian, bare90);
  printf("  ratio stack / bare:              median %6.2f,    90th percentile %6.2f\n", ratio(stackMedian, bareMedian),
         ratio(stack90, bare90));

  printf("Requests per second (100-byte requests; %s warm-up, then a window of 10 s):\n", "2 s");
  std::vector<bench::LoadRun> threads, processes;
  for (int clients : {1, 4, 16}) {
    threads.push_back(bench::runThreads(convId, system, clients));
    printRun("threads", threads.back(), threads.size() > 1 ? 1000.0 * threads[0].requests / threads[0].windowMs : 0);
  }
  for (int clients : {1, 4, 16}) {
    processes.push_back(bench::runProcesses(system, clients));
    printRun("processes", processes.back(),
             processes.size() > 1 ? 1000.0 * processes[0].requests / processes[0].windowMs : 0);
  }
  const double bareReadMedian = percentile(rt.bareRead, 0.5);
  printScaling("threads", threads[0], threads[2], bareReadMedian);
  printScaling("processes", processes[0], processes[2], bareReadMedian);

  measureLargeAnswers(convId, bare);

  const std::string heapAfter = heapUsed();
  printf("Shared heap in use after the runs (ulHeapUsed): %s bytes (%s)\n", heapAfter.c_str(),
         heapAfter == heapBefore ? "as before" : "GREW");
  printf("Whole benchmark: %.0f s, load %s at the end\n", (nowMs() - benchStart) / 1000.0,
         bench::machineLoad().c_str());

  hosts::stopSystemAndManager(convId, system);
  return 0;
}
