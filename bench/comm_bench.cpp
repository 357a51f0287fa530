// Figures of the communications against the simulated server: the round
// trip of one request through the whole stack next to a bare write and read
// on the client suite's queue, requests per second with several clients,
// and the throughput of large answers, and the shared heap in use before
// and after the runs. It prints figures and asserts nothing about time.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncsw.h"
#include "stop_system.h"
#include "zvkdq.h"

namespace {

double nowMs() {
  LARGE_INTEGER f, c;
  QueryPerformanceFrequency(&f);
  QueryPerformanceCounter(&c);
  return 1000.0 * static_cast<double>(c.QuadPart) / static_cast<double>(f.QuadPart);
}

u32 g_convId;

// Bytes of the shared heap handed out so far, through the extra export of
// the library's test build ("-" when the library has none).
std::string heapUsed() {
  typedef u32 (*HeapUsedFn)(void);
  auto fn = reinterpret_cast<HeapUsedFn>(GetProcAddress(GetModuleHandleA("QRVNCSW.DLL"), "qtHeapUsed"));
  return fn ? std::to_string(fn()) : std::string("-");
}

bool request(u32 len, std::vector<unsigned char>& data) {
  ProcessRequestBlock req = {};
  req.ulConvId = g_convId;
  strcpy(req.szPgmName, "BENCH/ECHO");
  req.ulFunctionId = 1;
  req.pData = data.data();
  req.ulDataLen = len;
  req.ulWaitSecs = 60;
  ProcessReplyBlock reply = {};
  u16 rc = caProcessSync(&req, &reply, 0);
  bool ok = rc == 0 && reply.ulDataLen == len;
  free(reply.pData);
  return ok;
}

// A queue of the benchmark's own beside the system's, written and read with
// the same key as the transport does, but with nothing on top.
struct BareQueue {
  std::string system;
  const char* lib = "QRVNDQLIB";
  const char* name = "QRVNBENCH";
  u32 handle = 0;
  bool open() {
    u32 attr = zvkDQ_CreateAttr();
    zvkDQ_SetMaxRecLen(attr, 8320);
    zvkDQ_SetOrder(attr, 2);
    zvkDQ_SetKeySize(attr, 12);
    zvkDQ_SetAuthority(attr, 1);
    zvkDQ_Create(name, lib, system.c_str(), attr, 0);
    zvkDQ_DeleteAttr(attr);
    return zvkDQ_Open(name, lib, system.c_str(), &handle, 0) == 0;
  }
  void close() {
    zvkDQ_Close(handle);
    zvkDQ_Delete(name, lib, system.c_str(), 0);
  }
  bool writeRead(const unsigned char* data, u32 len) {
    static const char key[12] = {'\xE2', '\xF0', '\xF0', '\xF0', '\xF0', '\xC1', '\xC1', '\xC1',
                                 '\xF0', '\xF0', '\xF0', '\xF0'};
    u32 w = zvkDQ_CreateData();
    zvkDQ_SetDataAddr(w, const_cast<unsigned char*>(data), len);
    zvkDQ_SetKey(w, key, 12);
    bool ok = zvkDQ_Write(handle, w, 1, 0) == 0;
    zvkDQ_DeleteData(w);
    static unsigned char buf[8320];
    u32 r = zvkDQ_CreateData();
    zvkDQ_SetDataAddr(r, buf, sizeof buf);
    zvkDQ_SetKey(r, key, 12);
    zvkDQ_SetSearchOrder(r, 1);
    u32 read = 0;
    ok = ok && zvkDQ_AsyncRead(handle, r, 10, &read, 0) == 0;
    u32 st = ZVKDQ_PENDING;
    while (ok && (st = zvkDQ_CheckData(read, 0)) == ZVKDQ_PENDING) Sleep(1);
    zvkDQ_DeleteData(r);
    return ok && st == 0;
  }
};

struct Load {
  int requests;
  int failures;
};

DWORD WINAPI clientThread(LPVOID p) {
  auto* load = static_cast<Load*>(p);
  std::vector<unsigned char> data(100, 'x');
  for (int i = 0; i < load->requests; ++i)
    if (!request(100, data)) ++load->failures;
  return 0;
}

void throughputThreads(int clients, int perClient) {
  std::vector<Load> loads(clients, Load{perClient, 0});
  std::vector<HANDLE> threads;
  double t0 = nowMs();
  for (auto& l : loads) threads.push_back(CreateThread(nullptr, 0, clientThread, &l, 0, nullptr));
  WaitForMultipleObjects(static_cast<DWORD>(threads.size()), threads.data(), TRUE, 600000);
  double ms = nowMs() - t0;
  int failures = 0;
  for (HANDLE h : threads) CloseHandle(h);
  for (auto& l : loads) failures += l.failures;
  printf("  %2d client threads:   %7.1f requests/s (%d requests, %d failed)\n", clients,
         1000.0 * clients * perClient / ms, clients * perClient, failures);
}

void throughputProcesses(int clients, int perClient) {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::vector<PROCESS_INFORMATION> procs;
  double t0 = nowMs();
  for (int i = 0; i < clients; ++i) {
    char cmd[MAX_PATH + 40];
    _snprintf(cmd, sizeof cmd, "\"%s\" --client %d", exe, perClient);
    cmd[sizeof cmd - 1] = 0;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi;
    if (CreateProcessA(exe, cmd, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) procs.push_back(pi);
  }
  int failures = 0;
  for (auto& pi : procs) {
    if (WaitForSingleObject(pi.hProcess, 600000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    failures += code != 0;
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
  double ms = nowMs() - t0;
  printf("  %2d client processes: %7.1f requests/s (%d requests, %d processes failed)\n", clients,
         1000.0 * clients * perClient / ms, clients * perClient, failures);
}

int clientProcess(int requests) {
  if (caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &g_convId, 0) != 0) return 2;
  Load l{requests, 0};
  clientThread(&l);
  caStopKDXComm(g_convId, nullptr);
  return l.failures ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  setvbuf(stdout, nullptr, _IONBF, 0);
  if (argc == 3 && !strcmp(argv[1], "--client")) return clientProcess(atoi(argv[2]));

  u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &g_convId, 0);
  if (rc != 0) {
    printf("communication did not start: %u\n", rc);
    return 1;
  }
  char system[300];
  caRtvKDXCommInfo(g_convId, 3, system, 0);
  printf("Benchmark against the simulated server system %s\n", system);

  const int rounds = 200;
  std::vector<unsigned char> small(100, 's');
  request(100, small);
  const std::string heapBefore = heapUsed();
  printf("Shared heap in use before the runs: %s bytes\n", heapBefore.c_str());
  double t0 = nowMs();
  for (int i = 0; i < rounds; ++i) request(100, small);
  double stack = (nowMs() - t0) / rounds;
  BareQueue bare;
  bare.system = system;
  double bareMs = 0;
  if (bare.open()) {
    t0 = nowMs();
    for (int i = 0; i < rounds; ++i) bare.writeRead(small.data(), 100);
    bareMs = (nowMs() - t0) / rounds;
  }
  printf("Round trip of a 100-byte request:\n");
  printf("  whole stack %.2f ms, bare queue write and read %.2f ms, ratio %.1f\n", stack, bareMs,
         bareMs > 0 ? stack / bareMs : 0.0);

  printf("Requests per second:\n");
  for (int clients : {1, 4, 16}) throughputThreads(clients, 400 / clients);
  for (int clients : {1, 4, 16}) throughputProcesses(clients, 160 / clients);

  printf("Large answers:\n");
  for (u32 mb : {1u, 10u}) {
    std::vector<unsigned char> big(mb * 1000000u, 'b');
    t0 = nowMs();
    bool ok = request(static_cast<u32>(big.size()), big);
    double ms = nowMs() - t0;
    // The bare queue carries the same bytes in records of the same size.
    double bareBig = 0;
    if (bareMs > 0) {
      u32 records = static_cast<u32>((big.size() + 8191) / 8192);
      t0 = nowMs();
      for (u32 i = 0; i < records; ++i) bare.writeRead(big.data(), 8320);
      bareBig = nowMs() - t0;
    }
    // A request carries the bytes both ways.
    printf("  %2u MB there and back: %s %.1f MB/s through the stack, %.1f MB/s through the bare queue\n", mb,
           ok ? "" : "(FAILED)", 2.0 * mb / (ms / 1000.0), bareBig > 0 ? 1.0 * mb / (bareBig / 1000.0) : 0.0);
  }
  bare.close();
  const std::string heapAfter = heapUsed();
  printf("Shared heap in use after the runs: %s bytes (%s)\n", heapAfter.c_str(),
         heapAfter == heapBefore ? "as before" : "GREW");

  char name[300];
  strcpy(name, system);
  hosts::stopSystemAndManager(g_convId, name);
  return 0;
}
