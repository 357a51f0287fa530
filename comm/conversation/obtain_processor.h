// Obtaining a request processor on the server before a request is sent.
#pragma once
#include <windows.h>

#include "qrvn/qrvncsw.h"

// Steps of an obtain that a process hands to the manager. The step travels
// in the reserved byte (offset 4) of the type-1 request block.
enum : u8 {
  OBTAIN_STEP_WHOLE = 0,     // the whole obtain, on a worker of the manager
  OBTAIN_STEP_ONE_MORE = 1,  // only the request for one more processor over
                             // the manager's conversation; the requester
                             // holds "OBTRRP" meanwhile
};

u16 ccObtainJRVRRP(JRVSysStruct* pSys);
// A processor obtained for a request that did not go out is still free:
// its entry goes back onto the system's queue for the next request.
u16 ccGiveBackJRVRRP(JRVSysStruct* pSys);
u16 ccCPMgrObtainJRVRRP(JRVSysStruct* pSys);

extern "C" {
DWORD WINAPI ccObtainJRVRRPThread(void* pOutstanding);
}
