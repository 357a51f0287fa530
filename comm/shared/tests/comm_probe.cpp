// A second process for the tests: loads the communications library by
// name and runs the commands given on its command line, one line each:
//   load | free | anchor | addsys <name> | fatal | pid
//   take <size> | giveback <address in hex> <size>   (blocks of the heap)
//   poke <offset> | givebacklast <size>   (into / of the block taken last)
//   check | faults                        (the test build's heap guard)
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "qrvn/qrvncsw.h"

namespace {

// Runs its arguments from left to right as a small script and prints the outcome of each, which
// the calling test searches for in the output. Library functions are looked up by name at run
// time, so load has to come before the commands that need them. g_lib and g_last carry the library
// and the latest block from one command to the next.
HMODULE g_lib;
char* g_last;  // the block taken last

template <class F>
F entry(const char* name) {
  // Null without a loaded library or when the export is absent; the callers turn that into 9999,
  // none, a null block or a skipped call.
  return g_lib ? reinterpret_cast<F>(GetProcAddress(g_lib, name)) : nullptr;
}

void printAnchor() {
  auto get = entry<KDXAnchorCB* (*)()>("GetKDXAnchorCB");
  if (!get) {
    printf("anchor none\n");
    return;
  }
  KDXAnchorCB* a = get();
  printf("anchor %u %lu %s %08lX %p %p\n", a->usCPMgrState, (unsigned long)a->ulNextConvId, a->szNextSysID,
         (unsigned long)a->pHeapBase, (void*)a, (void*)a->KDXSysConvs);
}

void addSystem(const char* name) {
  auto init = entry<u16 (*)(JRVSysStruct**)>("cbInitJRVSysStruct");
  auto add = entry<u16 (*)(JRVSysStruct*)>("cbAddJRVSysStruct");
  JRVSysStruct* sys = nullptr;
  u16 rc = init ? init(&sys) : 9999;
  if (rc == 0) {
    // Named before it is added, since from then on other processes can find the block by this
    // name.
    strncpy(sys->szSysName, name, 255);
    rc = add(sys);
  }
  printf("sys %u %s\n", rc, rc == 0 ? sys->szSysID : "-");
}

}  // namespace

int main(int argc, char** argv) {
  // Unbuffered, so the lines printed so far still reach the test when a heap fault ends the
  // process.
  setvbuf(stdout, nullptr, _IONBF, 0);
  for (int i = 1; i < argc; ++i) {
    const char* c = argv[i];
    if (!strcmp(c, "load")) {
      g_lib = LoadLibraryA("QRVNCSW.DLL");
      printf("load %s\n", g_lib ? "ok" : "failed");
    } else if (!strcmp(c, "free")) {
      printf("free %s\n", FreeLibrary(g_lib) ? "ok" : "failed");
      g_lib = nullptr;
    } else if (!strcmp(c, "anchor")) {
      printAnchor();
    } else if (!strcmp(c, "addsys") && i + 1 < argc) {
      addSystem(argv[++i]);
    } else if (!strcmp(c, "fatal")) {
      auto f = entry<u32 (*)()>("qtFatalError");
      printf("fatal %lu\n", f ? (unsigned long)f() : 9999UL);
    } else if (!strcmp(c, "take") && i + 1 < argc) {
      auto take = entry<void* (*)(u32)>("qtAllocCtrlBlkMem");
      g_last = take ? static_cast<char*>(take(static_cast<u32>(atoi(argv[++i])))) : nullptr;
      printf("take %p\n", static_cast<void*>(g_last));
    } else if (!strcmp(c, "poke") && i + 1 < argc) {
      const int offset = atoi(argv[++i]);
      // The offset may lie past the block: after take 24, poke 24 writes the first byte behind it,
      // which the heap guard is to find.
      if (g_last) g_last[offset] = 'x';
      printf("poke %s\n", g_last ? "done" : "none");
    } else if (!strcmp(c, "givebacklast") && i + 1 < argc) {
      auto giveBack = entry<void (*)(void*, u32)>("qtFreeCtrlBlkMem");
      const u32 size = static_cast<u32>(atoi(argv[++i]));
      if (giveBack && g_last) giveBack(g_last, size);
      printf("givebacklast done\n");
    } else if (!strcmp(c, "check") || !strcmp(c, "faults")) {
      auto count = entry<u32 (*)()>(!strcmp(c, "check") ? "qtCheckCtrlBlks" : "qtHeapGuardFaults");
      printf("%s %lu\n", c, count ? (unsigned long)count() : 9999UL);
    } else if (!strcmp(c, "giveback") && i + 2 < argc) {
      auto giveBack = entry<void (*)(void*, u32)>("qtFreeCtrlBlkMem");
      // The address may come from another process's output, which works because the heap lies at
      // the same address in both.
      void* block = reinterpret_cast<void*>(static_cast<uintptr_t>(strtoull(argv[i + 1], nullptr, 16)));
      if (giveBack) giveBack(block, static_cast<u32>(atoi(argv[i + 2])));
      printf("giveback %s\n", giveBack ? "done" : "none");
      i += 2;
    } else if (!strcmp(c, "pid")) {
      printf("pid %lu\n", GetCurrentProcessId());
    } else {
      // Also reached by a command that lacks its argument, such as take at the end; the commands
      // after it are not run.
      printf("unknown %s\n", c);
      return 2;
    }
  }
  return 0;
}
