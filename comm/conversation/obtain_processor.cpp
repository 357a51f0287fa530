// Obtaining a request processor: one entry keyed "FFFFFFFFFFFF" is taken
// from the system's queue. When none comes in time the start program is
// asked for one more, and the entry is awaited once more.
//
// In a client process the obtain runs on the caller's thread; inside the
// manager it runs on a worker of the dispatch thread. A client process has
// no conversation of its own: when it needs one more processor, that step
// alone is handed to the manager, which makes it over its conversation.
#define QRVN_MODULE "obtain_processor"
#include <windows.h>

#include "obtain_processor.h"

#include <stdlib.h>
#include <string.h>

#include "comm_links.h"
#include "qrvn/comm_timeouts.h"
#include "qrvn/trace.h"
#include "start_program.h"

namespace {

constexpr const char* OBTAIN_MUTEX_NAME = "OBTRRP";
constexpr const char* FREE_PROCESSOR_KEY = "FFFFFFFFFFFF";
constexpr u32 KEY_SIZE = 13;
constexpr u16 SEARCH_EQUAL = 1;

// One keyed read of a free-processor entry; the entry's data is not used.
u16 readFreeProcessor(JRVSysStruct* pSys, u8* pBuffer, const char* pchKey, u32 ulWaitSecs) {
  return commLinks().readDataQueue(pSys, pBuffer, pSys->ulMaxRecLen, pchKey, SEARCH_EQUAL, ulWaitSecs);
}

// Asks for one more processor over the manager's conversation: directly
// inside the manager, else handed to it.
u16 askForOneMore(JRVSysStruct* pSys) {
  u32 inManager = 0;
  u16 rc = commLinks().checkWithinCPMgr(&inManager);
  if (rc) return rc;
  if (inManager) return ccSendStartJRVRRP(pSys);
  return commLinks().handOffObtain(pSys, OBTAIN_STEP_ONE_MORE);
}

// Holds "OBTRRP" for one scope; this process's handle is closed at the end.
// Nobody else has the mutex open when no other obtain runs: it is then made
// anew and owned from its creation, so that the wait is needed only when it
// already existed (another obtain holds it or waits for it).
class ObtainMutex {
 public:
  ObtainMutex() : h_(CreateMutexA(nullptr, TRUE, OBTAIN_MUTEX_NAME)) {
    held_ = h_ != nullptr && GetLastError() != ERROR_ALREADY_EXISTS;
  }
  ~ObtainMutex() {
    if (held_) ReleaseMutex(h_);
    if (h_) CloseHandle(h_);
  }
  ObtainMutex(const ObtainMutex&) = delete;
  ObtainMutex& operator=(const ObtainMutex&) = delete;
  bool created() const { return h_ != nullptr; }
  bool take() {
    if (held_) return true;
    DWORD w = WaitForSingleObject(h_, INFINITE);
    held_ = (w == WAIT_OBJECT_0 || w == WAIT_ABANDONED);
    return held_;
  }

 private:
  HANDLE h_;
  bool held_ = false;
};

}  // namespace

u16 ccCPMgrObtainJRVRRP(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccCPMgrObtainJRVRRP");
  ObtainMutex mutex;
  if (!mutex.created()) {
    QRVN_ERRPT("cc", "CREATE_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  if (!mutex.take()) {
    QRVN_ERRPT("cc", "REQ_SEM_ERROR");
    return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  }
  u8* pBuffer = static_cast<u8*>(malloc(pSys->ulMaxRecLen ? pSys->ulMaxRecLen : 1));
  if (!pBuffer) {
    QRVN_ERRPT("cc", "EXT_MALLOC");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  char key[KEY_SIZE] = {};
  u32 keySize = KEY_SIZE;
  u16 rc = commLinks().ascToEbc(key, FREE_PROCESSOR_KEY, &keySize, KEY_SIZE);
  if (rc) {
    QRVN_ERRPT("cc", "ASC_CONV_ERROR");
    free(pBuffer);
    return fn.ret<u16>(COMM_RC_CONVERSION);
  }

  u32 firstWait = pSys->ulFirstObtainDone ? OBTAIN_NEXT_WAIT_SECS : OBTAIN_FIRST_WAIT_SECS;
  rc = readFreeProcessor(pSys, pBuffer, key, firstWait);
  pSys->ulFirstObtainDone = 1;
  if (rc == COMM_RC_TIMEOUT) {
    rc = askForOneMore(pSys);
    if (rc) {
      QRVN_ERRPT("cc", "EXT_SEND_START_RRP");
    } else {
      rc = readFreeProcessor(pSys, pBuffer, key, OBTAIN_AFTER_START_WAIT_SECS);
      if (rc == COMM_RC_TIMEOUT) rc = COMM_RC_NO_PROCESSOR;
      else if (rc) QRVN_ERRPT("cc", "READ_DATA_QUEUE_ERROR");
    }
  } else if (rc) {
    QRVN_ERRPT("cc", "READ_DATA_QUEUE_ERROR");
  }
  free(pBuffer);
  return fn.ret(rc);
}

u16 ccObtainJRVRRP(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccObtainJRVRRP");
  u32 inManager = 0;
  u16 rc = commLinks().checkWithinCPMgr(&inManager);
  if (rc) {
    QRVN_ERRPT("cc", "ERR_CHECK_CPMGR");
    return fn.ret(rc);
  }
  if (!inManager) return fn.ret(ccCPMgrObtainJRVRRP(pSys));
  return fn.ret(commLinks().handOffObtain(pSys, OBTAIN_STEP_WHOLE));
}

// The entry's data is not looked at by anyone: it carries its own key.
u16 ccGiveBackJRVRRP(JRVSysStruct* pSys) {
  QRVN_FUNCTION("CC", "ccGiveBackJRVRRP");
  char key[KEY_SIZE] = {};
  u32 keySize = KEY_SIZE;
  u16 rc = commLinks().ascToEbc(key, FREE_PROCESSOR_KEY, &keySize, KEY_SIZE);
  if (rc == 0) rc = commLinks().writeDataQueue(pSys, key, reinterpret_cast<const u8*>(key), KEY_SIZE - 1);
  if (rc) QRVN_ERRPT("cc", "EXT_GIVE_BACK_RRP");
  return fn.ret(rc);
}

extern "C" DWORD WINAPI ccObtainJRVRRPThread(void* pOutstanding) {
  QRVN_FUNCTION("CC", "ccObtainJRVRRPThread");
  JRVSysStruct* pSys = nullptr;
  u8 bStep = OBTAIN_STEP_WHOLE;
  u16 rc = commLinks().takeHandedObtain(pOutstanding, &pSys, &bStep);
  if (rc == 0) rc = (bStep == OBTAIN_STEP_ONE_MORE) ? ccSendStartJRVRRP(pSys) : ccCPMgrObtainJRVRRP(pSys);
  commLinks().reportHandedObtain(pOutstanding, rc);
  return 0;
}

extern "C" DWORD WINAPI ccStartJRVRRPThread(void* pSys) {
  QRVN_FUNCTION("CC", "ccStartJRVRRPThread");
  if (pSys) fn.value(1, "rc =", ccSendStartJRVRRP(static_cast<JRVSysStruct*>(pSys)));
  return 0;
}
