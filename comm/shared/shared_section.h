// The library's shared data section (one copy for all processes) and the
// per-process state of the library.
#pragma once
#include <windows.h>
#include "qrvn/control_blocks.h"

#pragma pack(push, 1)
struct SharedSection {
  u32 ulAttachCount;
  volatile LONG ulHeapUsed;
  KDXAnchorCB anchor;
  char szStartSystem[256];
  uptr pMapAddress;
  u32 bFatalError;
};
#pragma pack(pop)

extern SharedSection g_shared;

struct JRVReqStruct;
typedef u16 (*CrPwsRRPFn)(JRVReqStruct*, JRVSysStruct*);

// Handles and addresses that belong to this process only.
struct ProcessState {
  HMODULE hRequestProcessor;  // QRVNCTW
  CrPwsRRPFn pfnCrPwsRRP;
  HMODULE hMessages;          // QRVNCMRI
  HANDLE hMapping;
  u8* pHeap;                  // this process's view of the shared heap
  HANDLE hmtxConvLst;
  HANDLE hmtxSysLst;
  HANDLE hmtxAsyncRetLst;
  HANDLE hmtxPartyLst;
  HANDLE hmtxAsyncWndsLst;
  HANDLE hmtxAsyncNamesLst;
  HANDLE hmtxJRVReqLst;
  HANDLE hmtxOutstandingDQReq;
  HANDLE hevOutstandingDQReqClean;
  HANDLE hmtxHeapFreeLst;
};

extern ProcessState g_process;
