/*
 * Finds entry points of the communications library by name on each call and stores none of them;
 * without the library, lookups give null.
 */
#include "comm_binding.h"

#include "library_state.h"

namespace {

template <class Fn>
Fn lookUp(const char* pszName) {
  if (!g_commCfg.hComm) return nullptr;
  return reinterpret_cast<Fn>(GetProcAddress(g_commCfg.hComm, pszName));
}

}  // namespace

// All four fields are set even when the result is false, so some may then be null.
bool bindStartStop(StartStopEntryPoints* p) {
  p->caInitializeKDXComm = lookUp<InitializeCommFn>("caInitializeKDXComm");
  p->cbPostCPMgrMsg = lookUp<PostMgrMsgFn>("cbPostCPMgrMsg");
  p->caStopKDXComm = lookUp<StopCommFn>("caStopKDXComm");
  p->SetStartSystem = lookUp<SetStartSystemFn>("SetStartSystem");
  return p->caInitializeKDXComm && p->cbPostCPMgrMsg && p->caStopKDXComm && p->SetStartSystem;
}

GetAnchorFn bindGetAnchor() { return lookUp<GetAnchorFn>("GetKDXAnchorCB"); }
