// Start and stop of a system's communication. Both go through the
// communications manager: the start names the system and has the
// communications library start it (and gives the conversation id back at
// once); the stop names the system and tells the manager to stop it.
#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include "comm_binding.h"
#include "library_state.h"
#include "qrvn/cpmgr_msgs.h"
#include "qrvn/qrvncaw.h"
#include "qrvn/trace.h"

namespace {

constexpr UINT kStartFailedText = 1023;
constexpr UINT kCommunicationsCaption = 510;
constexpr int kMessageTextLen = 100;  // 99 characters and the zero byte
constexpr DWORD kStopThreadStack = 1024;

void showStartFailure() {
  char text[kMessageTextLen] = "", caption[kMessageTextLen] = "";
  if (g_commCfg.hMessages) {
    LoadStringA(g_commCfg.hMessages, kStartFailedText, text, sizeof text);
    LoadStringA(g_commCfg.hMessages, kCommunicationsCaption, caption, sizeof caption);
  }
  MessageBoxA(nullptr, text, caption, MB_ICONERROR | MB_TOPMOST);
}

// Runs on its own copy of the name. It holds a reference to this library
// until it is done, so that a control panel that unloads the library right
// after the stop does not pull the code from under it.
DWORD WINAPI stopThread(LPVOID pvName) {
  char* pszName = static_cast<char*>(pvName);
  {
    QRVN_FUNCTION("CF", "QRVNStopThread");
    StartStopEntryPoints comm;
    if (bindStartStop(&comm)) {
      comm.SetStartSystem(pszName);
      comm.cbPostCPMgrMsg(CPMGR_MSG_STOP, 0, 0);
    }
  }
  free(pszName);
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&stopThread), &self);
  FreeLibraryAndExitThread(self, 0);
  return 0;
}

}  // namespace

extern "C" u16 QRVNStartKDXSystemCommunications(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNStartKDXSystemCommunications");
  if (!isAcceptableSystemName(pszSystem)) return fn.ret<u16>(0);
  StartStopEntryPoints comm;
  if (!bindStartStop(&comm)) return fn.ret<u16>(0);
  strcpy(g_commCfg.szStartName, pszSystem);
  comm.SetStartSystem(pszSystem);
  comm.cbPostCPMgrMsg(CPMGR_MSG_START, 0, 0);
  g_commCfg.ulConvId = 0;
  u16 rc = comm.caInitializeKDXComm(pszSystem, nullptr, reinterpret_cast<void*>(CPMGR_MSG_START), nullptr,
                                    &g_commCfg.ulConvId, 1);
  fn.value(1, "caInitializeKDXComm rc = ", rc);
  if (rc) showStartFailure();
  // The start holds no conversation.
  comm.caStopKDXComm(g_commCfg.ulConvId, nullptr);
  comm.cbPostCPMgrMsg(CPMGR_MSG_START, 0, 0);
  return fn.ret<u16>(0);
}

extern "C" u16 QRVNStopKDXSystemCommunications(const char* pszSystem) {
  QRVN_FUNCTION("CF", "QRVNStopKDXSystemCommunications");
  if (!isAcceptableSystemName(pszSystem) || !g_commCfg.hComm) return fn.ret<u16>(0);
  char* pszCopy = strdup(pszSystem);
  if (!pszCopy) return fn.ret<u16>(0);
  HMODULE self = nullptr;
  if (!GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&stopThread), &self)) {
    free(pszCopy);
    return fn.ret<u16>(0);
  }
  HANDLE h = CreateThread(nullptr, kStopThreadStack, stopThread, pszCopy, 0, nullptr);
  if (h) {
    CloseHandle(h);
  } else {
    fn.text(1, "stop thread not started");
    free(pszCopy);
    FreeLibrary(self);
  }
  return fn.ret<u16>(0);
}
