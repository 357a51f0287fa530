// Figures of the communications against the simulated server, each next to
// its peer on the bare queue (or on one client) and the ratio of the two:
// the round trip of a 100-byte request and where its time goes step by
// step, requests per second with 1, 4 and 16 client threads and processes
// for each number of request processors a user may configure, next to the
// bound that the obtains' serialisation sets, the throughput of large
// answers, and the shared heap in use before and after. It prints figures
// and asserts nothing about time; it fails when it could not come to one of
// them (a request failed, a start of the communication failed, a client
// process did not report). With --short it makes one round of each, with
// one configured count of request processors, in seconds.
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
#include "processor_config.h"
#include "qrvn/qrvncsw.h"
#include "road_steps.h"
#include "server_figures.h"
#include "stop_system.h"

namespace {

using bench::nowMs;
using bench::percentile;
using bench::ratio;

const uint32_t REQUEST_BYTES = 100;
const uint32_t HEADER_BYTES = 128;
const uint32_t RECORD_BYTES = 8320;

// How much of each figure a run takes.
struct Lengths {
  int warmUpRequests, timedRequests;
  // The request processors configured in turn.
  std::vector<uint16_t> processors;
  // The clients of each run; the first and the last are compared.
  std::vector<int> clients;
  unsigned long warmUpMs, windowMs;
  std::vector<u32> largeMb;
  int largeRepeats;
};
// The measuring run: one, some, and 15 processors, the most the
// configuration keeps (a larger count reads back as one).
const Lengths kMeasuring = {100, 1000, {1, 4, 15}, {1, 4, 16}, 2000, 10000, {1, 10}, 3};
const Lengths kShort = {10, 50, {1}, {1, 16}, 200, 1000, {1}, 1};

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
  std::vector<double> stack, bareWrite, bareRead, obtainMutex;
  std::vector<bench::RoadSteps> steps;   // of the requests whose steps were told apart
  int failures = 0;
  int unsplit = 0;
};

// Stack requests, bare pairs and the obtain's mutex alone, taken in turn so
// that all see the same load; the bare pair writes and reads the record that
// the request's answer is (header and 100 bytes). Where the library lets the
// benchmark time its data-queue calls, each request is also split by step.
RoundTrip measureRoundTrip(const Lengths& lengths, u32 convId, bench::BareQueue& bare, bool split) {
  std::vector<unsigned char> data(REQUEST_BYTES, 's');
  std::vector<unsigned char> record(HEADER_BYTES + REQUEST_BYTES, 'r');
  RoundTrip r;
  for (int i = 0; i < lengths.warmUpRequests + lengths.timedRequests; ++i) {
    if (split) bench::beginSteps();
    const double t0 = nowMs();
    bool ok = bench::echoRequest(convId, REQUEST_BYTES, data.data());
    const double t1 = nowMs();
    bench::RoadSteps steps;
    const bool told = split && bench::endSteps(t0, t1, &steps);
    ok = bare.write(record.data(), static_cast<uint32_t>(record.size())) && ok;
    const double t2 = nowMs();
    ok = bare.read() && ok;
    const double t3 = nowMs();
    const double mutexMs = bench::timeObtainMutex();
    if (i < lengths.warmUpRequests) continue;
    r.failures += !ok;
    r.stack.push_back(t1 - t0);
    r.bareWrite.push_back(t2 - t1);
    r.bareRead.push_back(t3 - t2);
    r.obtainMutex.push_back(mutexMs);
    if (told)
      r.steps.push_back(steps);
    else if (split)
      ++r.unsplit;
  }
  return r;
}

// processorsBefore: the server's count of processors started in the run
// before this configuration's start, so that the run shows this start's.
void printRun(const char* kind, const bench::LoadRun& run, double oneRate, long processorsBefore,
              bench::Verdict& verdict) {
  const std::string which = std::to_string(run.clients) + " client " + kind;
  if (run.requests == 0) verdict.missing("no request of the run of " + which + " ended in its window");
  if (run.failures) verdict.missing(std::to_string(run.failures) + " requests of " + which + " failed");
  if (run.processesFailed) verdict.missing(std::to_string(run.processesFailed) + " of " + which + " did not report");
  const double rate = bench::requestsPerSecond(run);
  printf("  %2d client %-9s %8.1f requests/s", run.clients, kind, rate);
  if (oneRate > 0) printf(" (%.2fx one)", ratio(rate, oneRate));
  printf(": %lld requests in %.1f s, %lld failed, load %s, request processors %ld -> %ld\n", run.requests,
         run.windowMs / 1000.0, run.failures, run.load.c_str(), run.processorsAtStart - processorsBefore,
         run.processorsAtEnd - processorsBefore);
  const double bound = bench::obtainBound(run);
  if (bound > 0)
    printf("      bound of the obtains: %.1f requests/s (one obtain after another, each holding \"OBTRRP\" for its"
           " keyed read, %.3f ms on average in the window, %.0f%% of the window); reached %.0f%%\n",
           bound, run.obtains.heldMs / static_cast<double>(run.obtains.obtains),
           100.0 * run.obtains.heldMs / run.windowMs, 100.0 * ratio(rate, bound));
  if (run.probes > 0)
    printf("      a keyed read of an entry that is already there, timed now and then in the window: %.3f ms median"
           " (%d probes)\n",
           run.probeReadMs, run.probes);
  if (run.startMaxMs > 0 || run.processesFailed)
    printf("      process start %.0f ms median, %.0f ms max; caInitializeKDXComm %.0f ms median, %.0f ms max;"
           " %d processes failed\n",
           run.startMedianMs, run.startMaxMs, run.initMedianMs, run.initMaxMs, run.processesFailed);
}

// Each count of clients of one kind, each run's rate next to one client's.
std::vector<bench::LoadRun> runClients(const Lengths& lengths, const char* kind, u32 convId,
                                       const std::string& system, bench::BareQueue& probe, long processorsBefore,
                                       bench::Verdict& verdict) {
  std::vector<bench::LoadRun> runs;
  for (int clients : lengths.clients) {
    runs.push_back(strcmp(kind, "threads") == 0 ? bench::runThreads(convId, system, clients, &probe)
                                                : bench::runProcesses(system, clients, &probe));
    printRun(kind, runs.back(), runs.size() > 1 ? bench::requestsPerSecond(runs[0]) : 0, processorsBefore, verdict);
  }
  return runs;
}

// The most clients against one, and against the obtains' bound (which the
// library's test build lets the benchmark measure).
void printScaling(const char* kind, u16 processors, const std::vector<bench::LoadRun>& runs, bool timed,
                  bench::Verdict& verdict) {
  const bench::LoadRun &one = runs.front(), &most = runs.back();
  const double rate = bench::requestsPerSecond(most), bound = bench::obtainBound(most);
  if (timed && bound <= 0)
    verdict.missing("no obtains' bound for " + std::to_string(most.clients) + " client " + kind);
  printf("  %u processor(s), %d to %d client %s: %.2fx; %d client %s at %.0f%% of the obtains' bound\n", processors,
         most.clients, one.clients, kind, ratio(rate, bench::requestsPerSecond(one)), most.clients, kind,
         100.0 * ratio(rate, bound));
}

struct Throughput {
  u16 processors;
  std::vector<bench::LoadRun> threads, processes;
};

// Every configured count in turn: the system's communication is started
// again with it, and each count of threads and of processes runs against it.
void measureThroughput(const Lengths& lengths, u32* pConvId, const std::string& system, bench::BareQueue& probe,
                       bool timed, bench::Verdict& verdict) {
  bench::setRunLengths(lengths.warmUpMs, lengths.windowMs);
  printf("Requests per second with the request processors a user configures (QRVNSetRRPValue, then the system's"
         " communication started again; 100-byte requests; %.1f s warm-up, then a window of %.1f s):\n",
         bench::warmUpMs() / 1000.0, bench::windowMs() / 1000.0);
  std::vector<Throughput> all;
  for (u16 processors : lengths.processors) {
    const long before = bench::serverProcessors(system);
    u16 rc = bench::restartWithProcessors(system, processors, pConvId);
    const long started = bench::serverProcessors(system) - before;
    printf(" %u request processor(s) configured: %s, the server started %ld\n", processors,
           rc == 0 ? "communication started again" : ("start FAILED, rc " + std::to_string(rc)).c_str(), started);
    if (rc != 0) {
      verdict.missing("the start with " + std::to_string(processors) + " request processors failed, rc " +
                      std::to_string(rc));
      break;
    }
    Throughput t{processors, {}, {}};
    t.threads = runClients(lengths, "threads", *pConvId, system, probe, before, verdict);
    t.processes = runClients(lengths, "processes", *pConvId, system, probe, before, verdict);
    all.push_back(t);
  }
  for (const Throughput& t : all) {
    printScaling("threads", t.processors, t.threads, timed, verdict);
    printScaling("processes", t.processors, t.processes, timed, verdict);
  }
}

// Each step's mean (the means add up to the whole's) and median, and the
// round trip against three exchanges of the bare pair's kind.
void printSplit(const RoundTrip& rt) {
  struct Row {
    const char* what;
    double bench::RoadSteps::*step;
  } rows[] = {
      {"whole request", &bench::RoadSteps::whole},
      {"before the obtain's read: state, \"OBTRRP\" taken, key", &bench::RoadSteps::beforeObtainRead},
      {"obtain's keyed read: the exchange", &bench::RoadSteps::obtainRead},
      {"after it: key back, \"OBTRRP\" let go, id, header", &bench::RoadSteps::obtainToWrite},
      {"write of the request: the exchange", &bench::RoadSteps::write},
      {"after it: the answer's key, buffer", &bench::RoadSteps::writeToRead},
      {"read of the answer: the exchange", &bench::RoadSteps::answerRead},
      {"after it: header, reassembly, hand-over", &bench::RoadSteps::afterRead},
      {"queue service's calls around the exchanges", &bench::RoadSteps::queueCalls},
  };
  printf("Round trip split by step (the same requests, %zu split, %d not; ms):\n", rt.steps.size(), rt.unsplit);
  double sumOfMeans = 0;
  for (const Row& r : rows) {
    std::vector<double> v;
    double sum = 0;
    for (const auto& one : rt.steps) {
      v.push_back(one.*r.step);
      sum += one.*r.step;
    }
    const double mean = rt.steps.empty() ? 0 : sum / static_cast<double>(rt.steps.size());
    if (r.step != &bench::RoadSteps::whole) sumOfMeans += mean;
    printf("  %-52s mean %6.3f, median %6.3f\n", r.what, mean, percentile(v, 0.5));
  }
  printf("  the steps' means add up to %.3f\n", sumOfMeans);
  const bench::StepCosts alone = bench::measureStepCosts();
  printf("  timed alone (median): a list mutex taken and released %.4f ms; a 12-character key converted %.4f ms\n",
         alone.listLock, alone.keyConversion);
  const double w = percentile(rt.bareWrite, 0.5), r = percentile(rt.bareRead, 0.5);
  const double m = percentile(rt.obtainMutex, 0.5);
  printf("  in turn with the requests (median): bare write %.3f ms, bare keyed read of a waiting entry %.3f ms,"
         " \"OBTRRP\" made, let go and closed as an obtain does %.3f ms\n",
         w, r, m);
  printf("  three exchanges alone would be %.2f times the bare pair, and with the obtain's mutex %.2f times\n",
         ratio(w + 2 * r, w + r), ratio(w + 2 * r + m, w + r));
}

void measureLargeAnswers(const Lengths& lengths, u32 convId, bench::BareQueue& bare, bench::Verdict& verdict) {
  printf("Large answers (each the median of %d; bytes of the answer counted once on both sides):\n",
         lengths.largeRepeats);
  for (u32 mb : lengths.largeMb) {
    std::vector<unsigned char> data(mb * 1000000u, 'b');
    const u32 len = static_cast<u32>(data.size());
    std::vector<double> stack, raw;
    bool ok = true;
    for (int i = 0; i < lengths.largeRepeats; ++i) {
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
    if (!ok) verdict.missing("the " + std::to_string(mb) + " MB answer failed");
  }
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 4 && !strcmp(argv[1], "--client")) return bench::clientProcessMain(argv[2], atoi(argv[3]));
  const bool shortRun = bench::shortRun(argc, argv);
  const Lengths& lengths = shortRun ? kShort : kMeasuring;
  bench::Verdict verdict("comm_bench");

  const double benchStart = nowMs();
  bench::useOwnSettings();
  u32 convId = 0;
  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &convId, 0);
  if (rc != 0) {
    printf("communication did not start: %u\n", rc);
    bench::dropOwnSettings();
    return 1;
  }
  char system[300];
  caRtvKDXCommInfo(convId, 3, system, 0);
  printf("Benchmark of the %s build against the simulated server system %s%s\n",
         sizeof(void*) == 8 ? "x86_64" : "i686", system, shortRun ? " (short run: one round of each figure)" : "");
  printTraceState();
  printf("Machine: %u processors, load %s at the start\n", bench::processorCount(), bench::machineLoad().c_str());
  const bool timed = bench::startTimingObtains();
  if (!timed) printf("(the library has no test seam: the obtains' hold of \"OBTRRP\" is not measured)\n");

  std::vector<unsigned char> first(REQUEST_BYTES, 'f');
  bench::echoRequest(convId, REQUEST_BYTES, first.data());
  const std::string heapBefore = heapUsed();
  printf("Shared heap in use before the runs (ulHeapUsed): %s bytes\n", heapBefore.c_str());

  bench::BareQueue bare(system);
  if (!bare.create()) verdict.missing("the bare queue could not be made");
  double t0 = nowMs();
  const std::string rtLoad = bench::machineLoad();
  const bool split = bench::startTimingSteps();
  if (!split) printf("(the library has no test seam: the round trip is not split by step)\n");
  RoundTrip rt = measureRoundTrip(lengths, convId, bare, split);
  bench::stopTimingSteps();
  printf("Round trip of a 100-byte request, %d timed after %d of warm-up (%.1f s, load %s, %d failed;"
         " one request processor, as configured by default):\n",
         lengths.timedRequests, lengths.warmUpRequests, (nowMs() - t0) / 1000.0, rtLoad.c_str(), rt.failures);
  if (rt.failures) verdict.missing(std::to_string(rt.failures) + " round trips failed");
  std::vector<double> barePair;
  for (size_t i = 0; i < rt.bareWrite.size(); ++i) barePair.push_back(rt.bareWrite[i] + rt.bareRead[i]);
  const double stackMedian = percentile(rt.stack, 0.5), stack90 = percentile(rt.stack, 0.9);
  const double bareMedian = percentile(barePair, 0.5), bare90 = percentile(barePair, 0.9);
  printf("  whole stack:                     median %6.3f ms, 90th percentile %6.3f ms\n", stackMedian, stack90);
  printf("  bare write and keyed read:       median %6.3f ms, 90th percentile %6.3f ms\n", bareMedian, bare90);
  printf("  ratio stack / bare:              median %6.2f,    90th percentile %6.2f\n", ratio(stackMedian, bareMedian),
         ratio(stack90, bare90));
  if (split) printSplit(rt);

  measureThroughput(lengths, &convId, system, bare, timed, verdict);

  measureLargeAnswers(lengths, convId, bare, verdict);

  const std::string heapAfter = heapUsed();
  printf("Shared heap in use after the runs (ulHeapUsed): %s bytes (%s)\n", heapAfter.c_str(),
         heapAfter == heapBefore ? "as before" : "GREW");
  printf("Whole benchmark: %.0f s, load %s at the end\n", (nowMs() - benchStart) / 1000.0,
         bench::machineLoad().c_str());

  if (!hosts::stopSystemAndManager(convId, system)) verdict.missing("the system and the manager did not stop");
  bench::dropOwnSettings();
  return verdict.end();
}
