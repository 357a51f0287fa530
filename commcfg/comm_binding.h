// Entry points of the communications library, looked up by name when they
// are used.
#pragma once
#include "qrvn/control_blocks.h"

typedef u16 (*InitializeCommFn)(const char* pszSystem, void* pv1, void* pv2, void* pv3, u32* pulConvId,
                                u32 ulInternalCall);
typedef u16 (*PostMgrMsgFn)(u32 ulMsg, uptr wParam, uptr lParam);
typedef u16 (*StopCommFn)(u32 ulConvId, void* pv);
typedef void (*SetStartSystemFn)(const char* pszName);
typedef KDXAnchorCB* (*GetAnchorFn)(void);

struct StartStopEntryPoints {
  InitializeCommFn caInitializeKDXComm;
  PostMgrMsgFn cbPostCPMgrMsg;
  StopCommFn caStopKDXComm;
  SetStartSystemFn SetStartSystem;
};

// False when the communications library or one of the four is missing.
bool bindStartStop(StartStopEntryPoints* pEntries);
// Null when the communications library or the entry point is missing.
GetAnchorFn bindGetAnchor();
