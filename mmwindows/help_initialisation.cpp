// The help initialisation of a process (once, under the alias semaphore
// "QRVN_MM_HELP"): the message-box caption from the message-resource
// library, and the handle of that library, which the host has loaded.
#define QRVN_MODULE "help_initialisation.cpp"
#include <windows.h>

#include <qrvnabw.h>

#include "ap_trace.h"
#include "qrvnapw.h"

namespace {

// How long a caller waits for another that initialises help at the same
// time.
const uint32_t kHelpSemaphoreWaitMs = 60000;
const uint32_t kCaptionStringId = 6178;

bool s_bHelpInitialised = false;
HMODULE ghMRI = nullptr;
char szTaskList[101];

}  // namespace

extern "C" int apInitializeHelp(void) {
  AP_FUNCTION("apInitializeHelp");
  HANDLE sem = nullptr;
  if (abCreateAliasSem("QRVN_MM_HELP", &sem) && AP_ERRPT("EXIT_CREATE_HELP_SEM_ERROR")) return fn.ret(0);
  if (abRequestAliasSem(sem, kHelpSemaphoreWaitMs) && AP_ERRPT("EXIT_REQUEST_HELP_SEM_ERROR")) {
    abCloseAliasSem(sem);
    return fn.ret(0);
  }
  if (!s_bHelpInitialised) {
    s_bHelpInitialised = true;
    if (abLoadMRIString(kCaptionStringId, szTaskList, sizeof szTaskList) && AP_ERRPT("EXIT_LOAD_STRING_ERROR")) {
      abReleaseAliasSem(sem);
      abCloseAliasSem(sem);
      return fn.ret(0);
    }
    ghMRI = GetModuleHandleA("qrvnars.dll");
  }
  if (abReleaseAliasSem(sem) && AP_ERRPT("EXIT_RELEASE_HELP_SEM_ERROR")) {
    abCloseAliasSem(sem);
    return fn.ret(0);
  }
  if (abCloseAliasSem(sem) && AP_ERRPT("EXIT_CLOSE_HELP_SEM_ERROR")) return fn.ret(0);
  if (!ghMRI && AP_ERRPT("EXIT_LOAD_MRI_ERROR")) return fn.ret(0);
  return fn.ret(1);
}

extern "C" void apCloseMRI(void) {
  AP_FUNCTION("apCloseMRI");
  // One load of the host's is given up, once.
  if (ghMRI) FreeLibrary(ghMRI);
  ghMRI = nullptr;
}
