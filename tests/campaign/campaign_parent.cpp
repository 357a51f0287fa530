// The campaign's parent: sets the server's mutation mode for each seed and
// phase, runs the calls in child processes (a new child after a crash or a
// hang, so that both are counted rather than fatal), sends the server's own
// requests itself, and checks at the end that the manager lives, that an
// unmutated request succeeds and that the shared heap is back where it was.
#include "campaign_parent.h"

#include <winsock2.h>
#include <windows.h>

#include <stdio.h>
#include <stdlib.h>

#include <map>
#include <set>
#include <sstream>

#include "campaign_calls.h"
#include "campaign_phases.h"
#include "heap_faults.h"
#include "qrvn/comm_timeouts.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "simserver_control.h"
#include "test_exports.h"

namespace campaign {
namespace {

const char* const SYSTEM = "KDXSYS1";
// What a call may take past its own wait: obtaining a request processor
// (a start of one more included) and the slowness of a loaded machine.
const DWORD CALL_MARGIN_MS = (OBTAIN_NEXT_WAIT_SECS + 60) * 1000;
const DWORD START_LIMIT_MS = (OBTAIN_FIRST_WAIT_SECS + 60) * 1000;
const DWORD SERVER_REQUEST_ANSWER_MS = 15000;

struct Counts {
  uint64_t calls = 0, crashes = 0, hangs = 0, lost = 0, bounds = 0;
  std::vector<std::string> findings;
  std::map<uint32_t, uint64_t> codes;  // of the calls of the phase running
};

std::string codesText(const std::map<uint32_t, uint64_t>& codes) {
  std::string s;
  for (const auto& c : codes) s += " " + std::to_string(c.first) + "x" + std::to_string(c.second);
  return s.empty() ? " none" : s;
}

std::string programPath() {
  char path[MAX_PATH];
  GetModuleFileNameA(nullptr, path, sizeof path);
  return path;
}

std::string directoryOf(const std::string& path) { return path.substr(0, path.find_last_of('\\') + 1); }

// One child at work: its process, report and where its report stands.
struct Child {
  PROCESS_INFORMATION process = {};
  std::string report;
  uint32_t first = 0, last = 0;   // its calls
  size_t readUpTo = 0;
  bool inCall = false;
  uint32_t current = 0;
  std::string currentName;
  DWORD currentSince = 0, currentLimit = 0;
};

bool startChild(const Phase& phase, uint32_t first, uint32_t count, uint64_t seed, Child& child) {
  static uint32_t serial = 0;
  child = Child();
  child.first = first;
  child.last = first + count;
  child.report = directoryOf(programPath()) + "..\\logs\\campaign_child_" + std::to_string(GetCurrentProcessId()) +
                 "_" + std::to_string(serial++) + ".report";
  DeleteFileA(child.report.c_str());
  std::string cmd = "\"" + programPath() + "\" --child " + phase.name + " " + std::to_string(first) + " " +
                    std::to_string(count) + " \"" + child.report + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  (void)seed;
  if (!CreateProcessA(nullptr, &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &child.process)) return false;
  child.currentSince = GetTickCount();
  child.currentLimit = START_LIMIT_MS;
  return true;
}

uint32_t callWaitMs(const Phase& phase, const std::string& name) {
  if (name == "start") return START_LIMIT_MS;
  for (const Call& c : *phase.calls)
    if (name == c.name) return c.waitSecs * 1000 + NEXT_BLOCK_WAIT_SECS * 1000 * 2 + CALL_MARGIN_MS;
  return CALL_MARGIN_MS;
}

// Reads what the child reported since the last look.
void readReport(const Phase& phase, Child& child, Counts& counts, uint64_t seed) {
  HANDLE h = CreateFileA(child.report.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return;
  std::string text;
  char buf[4096];
  DWORD got;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got) text.append(buf, got);
  CloseHandle(h);
  size_t end = text.rfind('\n');
  if (end == std::string::npos || end + 1 <= child.readUpTo) return;
  std::istringstream lines(text.substr(child.readUpTo, end + 1 - child.readUpTo));
  child.readUpTo = end + 1;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream w(line);
    std::string word, name;
    uint32_t index = 0;
    w >> word >> index;
    if (word == "begin") {
      w >> name;
      child.inCall = true;
      child.current = index;
      child.currentName = name;
      child.currentSince = GetTickCount();
      child.currentLimit = callWaitMs(phase, name);
    } else if (word == "end") {
      uint32_t rc = 0, ms = 0;
      std::string verdict, what;
      w >> rc >> ms >> verdict;
      std::getline(w, what);
      child.inCall = false;
      if (child.currentName != "start") ++counts.calls;
      ++counts.codes[rc];
      if (verdict == "bounds") {
        ++counts.bounds;
        counts.findings.push_back("seed " + std::to_string(seed) + " phase " + phase.name + " call " +
                                  std::to_string(index) + " " + child.currentName + ": output out of bounds:" + what);
      }
      if (ms > child.currentLimit) {
        ++counts.hangs;
        counts.findings.push_back("seed " + std::to_string(seed) + " phase " + phase.name + " call " +
                                  std::to_string(index) + " " + child.currentName + " took " + std::to_string(ms) +
                                  " ms");
      }
    }
  }
}

bool isCrashCode(DWORD code) { return code >= 0xC0000000u || code == 3; }

// Stops the system through the manager, as its configuration does, and
// waits (bounded) until it is stopped.
void stopSystem() {
  SetStartSystem(SYSTEM);
  cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
  for (int i = 0; i < 600; ++i) {
    JRVSysStruct* sys = nullptr;
    if (cbFindJRVSysByName(SYSTEM, &sys) != 0 || sys->usCommState == COMM_STATE_STOPPED) return;
    Sleep(50);
  }
}

void runChildPhase(const Phase& phase, uint64_t seed, Counts& counts) {
  std::vector<Child> running;
  uint32_t next = static_cast<uint32_t>(seed * 7919 % 1000);  // each seed starts at another call
  const uint32_t end = next + phase.callsPerChild * phase.childRuns;
  auto finding = [&](const Child& c, const std::string& what) {
    counts.findings.push_back("seed " + std::to_string(seed) + " phase " + phase.name + " call " +
                              std::to_string(c.current) + " " + c.currentName + ": " + what);
  };
  // Starts a child for calls [first, last); the calls after one that crashed or hung go on in a new one.
  auto launch = [&](uint32_t first, uint32_t last) {
    if (first >= last) return;
    if (phase.restartSystem) stopSystem();
    Child c;
    if (startChild(phase, first, last - first, seed, c)) running.push_back(c);
    else counts.findings.push_back(std::string("a child could not be started for phase ") + phase.name);
  };
  while (next < end || !running.empty()) {
    while (running.size() < phase.children && next < end) {
      const uint32_t n = std::min(phase.callsPerChild, end - next);
      launch(next, next + n);
      next += n;
    }
    Sleep(50);
    for (size_t i = 0; i < running.size();) {
      Child& c = running[i];
      readReport(phase, c, counts, seed);
      DWORD code = STILL_ACTIVE;
      GetExitCodeProcess(c.process.hProcess, &code);
      const bool over = code == STILL_ACTIVE && GetTickCount() - c.currentSince > c.currentLimit;
      if (code == STILL_ACTIVE && !over) {
        ++i;
        continue;
      }
      uint32_t resumeAt = c.last;
      if (over) {
        TerminateProcess(c.process.hProcess, 0xDEAD);
        WaitForSingleObject(c.process.hProcess, 5000);
        ++counts.hangs;
        finding(c, "no end within its wait and margin");
        resumeAt = c.inCall ? c.current + 1 : c.last;
      } else {
        readReport(phase, c, counts, seed);
        if (isCrashCode(code) || c.inCall) {
          if (isCrashCode(code)) ++counts.crashes;
          else ++counts.lost;
          char hex[16];
          snprintf(hex, sizeof hex, "%08lX", static_cast<unsigned long>(code));
          finding(c, std::string(isCrashCode(code) ? "crashed" : "ended in the call") + ", exit code 0x" + hex);
          resumeAt = c.inCall && c.currentName != "start" ? c.current + 1 : c.last;
        }
      }
      CloseHandle(c.process.hProcess);
      CloseHandle(c.process.hThread);
      DeleteFileA(c.report.c_str());
      const uint32_t last = c.last;
      running.erase(running.begin() + static_cast<long>(i));
      launch(resumeAt, last);
    }
  }
}

// The server's own requests, mutated: each must be answered, with an
// error when it cannot be carried out.
void runServerRequests(const Phase& phase, uint64_t seed, qrvntest::SimServerControl& server, Counts& counts) {
  const std::string work = directoryOf(programPath()) + "campaign_work\\";
  CreateDirectoryA(work.c_str(), nullptr);
  const std::string requests[] = {
      "copy 3 QRVNCLIP000000000001 2 " + work + "CLIP.WAV 0",
      "copy 6 /OBJECTS/HARBOUR.BMP 2 " + work + "HARBOUR.BMP 0",
      "copy 3 QRVNCLIP000000000001 5 - 0",
      "delete 5 QRVNCLIP000000000001",
      "resolve QRVNKEY0000000000001 240",
      "resolve QRVNKEY0000000000001 48 VIDEO",
  };
  for (uint32_t i = 0; i < phase.callsPerChild; ++i) {
    const std::string& request = requests[(i + seed) % (sizeof requests / sizeof requests[0])];
    std::string sent = server.command(std::string("PCREQUEST ") + SYSTEM + " " + request);
    ++counts.calls;
    if (sent.rfind("OK id=", 0) != 0) {
      counts.findings.push_back("seed " + std::to_string(seed) + " server request '" + request + "' not sent: " + sent);
      ++counts.lost;
      continue;
    }
    const std::string id = sent.substr(6);
    std::string answer = server.command(std::string("PCREPLY ") + SYSTEM + " " + id + " " +
                                        std::to_string(SERVER_REQUEST_ANSWER_MS));
    if (answer.rfind("OK", 0) != 0) {
      ++counts.lost;
      counts.findings.push_back("seed " + std::to_string(seed) + " server request " + id + " '" + request +
                                "': " + answer);
    }
  }
}

// A request with the mode off: echo and an attribute, through a
// conversation of the parent's own.
bool unmutatedRequestSucceeds(uint32_t conv) {
  ProcessRequestBlock req = {};
  req.usLength = sizeof req;
  req.ulConvId = conv;
  strcpy(req.szPgmName, "CAMPAIGN/ECHO");
  char data[] = "unmutated";
  req.pData = data;
  req.ulDataLen = sizeof data;
  req.ulWaitSecs = 30;
  ProcessReplyBlock reply = {};
  reply.usLength = sizeof reply;
  if (caProcessSync(&req, &reply, 0) != 0 || reply.ulRC != 0) return false;
  const bool same = reply.ulDataLen == sizeof data && memcmp(reply.pData, data, sizeof data) == 0;
  free(reply.pData);
  return same;
}

bool managerAlive() {
  KDXAnchorCB* a = GetKDXAnchorCB();
  HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, a->ulCPMgrPid);
  if (!h) return false;
  const bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
  CloseHandle(h);
  return alive && IsWindow(reinterpret_cast<HWND>(a->hwndCPMgr));
}

uint64_t numberAfter(const std::string& text, const std::string& key) {
  size_t p = text.find(key);
  return p == std::string::npos ? 0 : strtoull(text.c_str() + p + key.size(), nullptr, 10);
}

}  // namespace

int runCampaign(const CampaignOptions& o) {
  qrvntest::SimServerControl server;
  if (!server.connected()) {
    printf("campaign: the simulated server does not run\n");
    return 2;
  }
  const std::string heapLog = o.heapLog;
  const uint64_t heapWarningsBefore = heapLog.empty() ? 0 : countHeapFaults(heapLog, nullptr);
  const uint32_t guardFaultsBefore = qtHeapGuardFaults();
  Counts counts;
  // The stage directory of the data copies: the settings that the handlers
  // read in the manager, which inherits this environment when it starts.
  const std::string work = directoryOf(programPath()) + "campaign_work\\";
  CreateDirectoryA(work.c_str(), nullptr);
  CreateDirectoryA((work + "stage").c_str(), nullptr);
  const std::string settings = work + "settings.ini";
  if (FILE* f = fopen(settings.c_str(), "wb")) {
    fprintf(f, "[Byte Stream Files]\r\nKDXSTAGE=1;%sstage\\;1;0\r\n", work.c_str());
    fclose(f);
  }
  SetEnvironmentVariableA("QRVN_SETTINGS_FILE", settings.c_str());
  uint32_t conv = 0;
  if (caInitializeKDXComm(SYSTEM, nullptr, nullptr, nullptr, &conv, 0) != 0 || !unmutatedRequestSucceeds(conv)) {
    printf("campaign: the system does not start or answer without mutations\n");
    return 2;
  }
  uint32_t heapBefore = qtHeapUsed();
  const DWORD started = GetTickCount();
  uint64_t mutated = 0;
  std::set<std::string> seen;
  std::string kindsEnabled;
  size_t seedsRun = 0;
  // A run for a time takes two seeds at least, so that one comes after the warm-up.
  for (size_t s = 0; o.seconds ? GetTickCount() - started < o.seconds * 1000u || s < 2 : s < o.seeds.size(); ++s) {
    const uint64_t seed = o.seconds ? o.seeds[0] + s : o.seeds[s];
    ++seedsRun;
    // The first seed warms up: what the library makes once, the first time
    // it is needed (the list of answers that came too late, say), is made
    // then; the heap after it is the one the campaign must come back to.
    if (s == 1) heapBefore = qtHeapUsed();
    for (const Phase& phase : campaignPhases()) {
      const DWORD phaseStart = GetTickCount();
      counts.codes.clear();
      server.command("MUTATE " + std::to_string(seed) + " " + std::to_string(o.rate) + " " + phase.kinds + " " +
                     phase.events);
      if (phase.calls) runChildPhase(phase, seed, counts);
      else runServerRequests(phase, seed, server, counts);
      const std::string status = server.command("MUTATE off");
      printf("campaign: seed %llu phase %s: %s (%lu ms), codes%s, heap %u\n", static_cast<unsigned long long>(seed),
             phase.name, status.c_str(), static_cast<unsigned long>(GetTickCount() - phaseStart),
             codesText(counts.codes).c_str(), qtHeapUsed());
      mutated += numberAfter(status, "mutated=");
      size_t p = status.find("seen=");
      if (p != std::string::npos) {
        std::istringstream names(status.substr(p + 5));
        for (std::string n; std::getline(names, n, ',');)
          if (!n.empty()) seen.insert(n);
      }
    }
  }
  // After the campaign: everything as it was.
  server.command("MUTATE off");
  bool alive = managerAlive();
  if (!alive) {
    ++counts.crashes;
    counts.findings.push_back("the manager program does not live after the campaign");
  }
  caStopKDXComm(conv, nullptr);
  conv = 0;
  bool answered = caInitializeKDXComm(SYSTEM, nullptr, nullptr, nullptr, &conv, 0) == 0 && unmutatedRequestSucceeds(conv);
  if (!answered) {
    ++counts.lost;
    counts.findings.push_back("an unmutated request did not succeed after the campaign");
  }
  const uint32_t heapAfter = qtHeapUsed();
  std::vector<std::string> heapLines;
  // Wine's heap checks of every process, and the shared heap's guard: the
  // blocks it found damaged while they were given back, and those that a
  // check of every block finds now.
  qtCheckCtrlBlks();
  const uint64_t guardFaults = qtHeapGuardFaults() - guardFaultsBefore;
  const uint64_t heapFaults =
      (heapLog.empty() ? 0 : countHeapFaults(heapLog, &heapLines) - heapWarningsBefore) + guardFaults;
  if (guardFaults) printf("heap: the shared heap's guard found %llu damaged blocks\n", static_cast<unsigned long long>(guardFaults));
  for (const std::string& f : counts.findings) printf("finding: %s\n", f.c_str());
  for (size_t i = 0; i < heapLines.size() && i < 20; ++i) printf("heap: %s\n", heapLines[i].c_str());
  if (counts.bounds) printf("campaign: %llu outputs out of their bounds\n", static_cast<unsigned long long>(counts.bounds));
  std::string missing;
  for (size_t k = 0; k < o.requiredKinds.size(); ++k)
    if (!seen.count(o.requiredKinds[k])) missing += " " + o.requiredKinds[k];
  if (!missing.empty()) printf("campaign: kinds never drawn:%s\n", missing.c_str());
  printf("campaign: %zu seeds, %llu calls in %lu s\n", seedsRun, static_cast<unsigned long long>(counts.calls),
         static_cast<unsigned long>((GetTickCount() - started) / 1000));
  printf("campaign: seed %llu, %llu answers mutated (%zu kinds), %llu crashes, %llu hangs, %llu heap faults, "
         "%llu lost, heap %u -> %u bytes\n",
         static_cast<unsigned long long>(o.seeds.empty() ? 0 : o.seeds[0]), static_cast<unsigned long long>(mutated),
         seen.size(), static_cast<unsigned long long>(counts.crashes), static_cast<unsigned long long>(counts.hangs),
         static_cast<unsigned long long>(heapFaults), static_cast<unsigned long long>(counts.lost), heapBefore,
         heapAfter);
  fflush(stdout);
  caStopKDXComm(conv, nullptr);
  stopSystem();
  const bool clean = counts.crashes == 0 && counts.hangs == 0 && heapFaults == 0 && counts.lost == 0 &&
                     counts.bounds == 0 && missing.empty() && heapAfter == heapBefore && mutated >= o.minMutated;
  return clean ? 0 : 1;
}

int runHeapCheckProof(const CampaignOptions& o) {
  const uint64_t before = countHeapFaults(o.heapLog, nullptr);
  const uint32_t guardBefore = qtHeapGuardFaults();
  Child c;
  const Phase* overrun = phaseNamed("overrun");
  if (!startChild(*overrun, 0, 1, 0, c)) return 2;
  WaitForSingleObject(c.process.hProcess, 60000);
  Sleep(200);
  std::vector<std::string> lines;
  const uint64_t wineFaults = countHeapFaults(o.heapLog, &lines) - before;
  const uint64_t guardFaults = qtHeapGuardFaults() - guardBefore;
  for (const std::string& l : lines) printf("heap: %s\n", l.c_str());
  printf("campaign: seed 0, 0 answers mutated (0 kinds), 0 crashes, 0 hangs, %llu heap faults, 0 lost, heap 0 -> 0 bytes\n",
         static_cast<unsigned long long>(wineFaults + guardFaults));
  DeleteFileA(c.report.c_str());
  // The proof holds when both writes past a block were counted: the one in
  // the process's heap and the one in the shared heap.
  return wineFaults > 0 && guardFaults > 0 ? 0 : 1;
}

}  // namespace campaign
