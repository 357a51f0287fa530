// A process of its own for the library's start and the help initialisation,
// which runs once per process: it loads the library, runs the case named by
// its argument and prints what it saw, one "key=value" per line.
//   fresh            qrvnars not loaded; the library is loaded and let go
//   <call>_fails     qrvnars loaded; the named QRVNABW call fails once
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include <mm/standin.h>

typedef int(__cdecl* InitializeHelp)(void);

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  printf("pid=%lu\n", GetCurrentProcessId());
  qrvnmm::StandIn img("IMGMAN31"), abw("QRVNABW");
  if (!img.loaded() || !abw.loaded()) return 3;
  img.reset();
  abw.reset();
  const bool fresh = strcmp(argv[1], "fresh") == 0;
  HMODULE mri = fresh ? nullptr : LoadLibraryA("qrvnars.dll");
  if (!fresh && !mri) return 4;
  if (!fresh) {
    static const char* const kCalls[] = {"abCreateAliasSem", "abRequestAliasSem", "abLoadMRIString",
                                         "abReleaseAliasSem", "abCloseAliasSem"};
    for (const char* call : kCalls)
      if (strncmp(argv[1], call, strlen(call)) == 0) abw.script(call, 1, 1);
  }
  HMODULE apw = LoadLibraryA("QRVNAPW.DLL");
  if (!apw) return 5;
  printf("init_after_load=%u\n", img.calls("ImgInit"));
  auto init = reinterpret_cast<InitializeHelp>(reinterpret_cast<void*>(GetProcAddress(apw, "apInitializeHelp")));
  if (!init) return 6;
  printf("first=%d\n", init());
  printf("qrvnars_loaded=%d\n", GetModuleHandleA("qrvnars.dll") != nullptr);
  printf("semaphores=%u,%u,%u,%u\n", abw.calls("abCreateAliasSem"), abw.calls("abRequestAliasSem"),
         abw.calls("abReleaseAliasSem"), abw.calls("abCloseAliasSem"));
  printf("strings=%u\n", abw.calls("abLoadMRIString"));
  printf("shutdown_before_free=%u\n", img.calls("ImgShutdown"));
  FreeLibrary(apw);
  printf("shutdown_after_free=%u\n", img.calls("ImgShutdown"));
  fflush(stdout);
  if (mri) FreeLibrary(mri);
  return 0;
}
