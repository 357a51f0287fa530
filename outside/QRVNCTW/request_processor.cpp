// Requests of the server: each is handed to the object services' handler of
// its function. The communications library and the object services are
// found by name when the first request comes, since the communications
// library loads this one while it starts.
#include <windows.h>
#include <string.h>

#include <mutex>

#include "qrvnctw.h"
#include "request_dispatch.h"

namespace {

struct Bound {
  HMODULE hComm = nullptr;
  HMODULE hObjects = nullptr;
  ctw::DispatchPeers peers{};
};

FARPROC entry(HMODULE h, const char* pszName) { return h ? GetProcAddress(h, pszName) : nullptr; }

// The object services from this library's own folder (the installation's
// SHARED folder), else by the ordinary search.
HMODULE loadObjectServices() {
  HMODULE hSelf = nullptr;
  char path[MAX_PATH];
  if (GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&entry), &hSelf)) {
    DWORD n = GetModuleFileNameA(hSelf, path, sizeof path);
    char* slash = n && n < sizeof path ? strrchr(path, '\\') : nullptr;
    if (slash && static_cast<size_t>(slash - path) + sizeof "\\QRVNOSW.DLL" <= sizeof path) {
      strcpy(slash + 1, "QRVNOSW.DLL");
      if (HMODULE h = LoadLibraryA(path)) return h;
    }
  }
  return LoadLibraryA("QRVNOSW.DLL");
}

HMODULE g_hObjects = nullptr;

InboundRequestHandlerFn handlerFor(u32 ulFunctionId) {
  const char* name = nullptr;
  switch (ulFunctionId) {
    case INBOUND_COPY_OBJECT_DATA: name = "o4CopyObjectData"; break;
    case INBOUND_MOVE_OBJECT_DATA: name = "o4MoveObjectData"; break;
    case INBOUND_DELETE_OBJECT_DATA: name = "o4DeleteObjectData"; break;
    case INBOUND_RESOLVE_KEY_OBJECT: name = "o4ResolveKeyObject"; break;
    default: return nullptr;
  }
  return reinterpret_cast<InboundRequestHandlerFn>(entry(g_hObjects, name));
}

const ctw::DispatchPeers& peers() {
  static Bound bound;
  static std::once_flag once;
  std::call_once(once, [] {
    bound.hComm = GetModuleHandleA("QRVNCSW.DLL");
    bound.hObjects = loadObjectServices();
    g_hObjects = bound.hObjects;
    bound.peers.pfnConvert = reinterpret_cast<decltype(bound.peers.pfnConvert)>(entry(bound.hComm, "cdConvRcvdDataBuffer"));
    bound.peers.pfnNewConvId = reinterpret_cast<decltype(bound.peers.pfnNewConvId)>(entry(bound.hComm, "cbReturnNewConvId"));
    bound.peers.pfnReleaseConvId = reinterpret_cast<decltype(bound.peers.pfnReleaseConvId)>(entry(bound.hComm, "caStopKDXComm"));
    bound.peers.pfnHandlerFor = &handlerFor;
  });
  return bound.peers;
}

}  // namespace

extern "C" uint16_t crPwsRRP(struct JRVReqStruct* pReq, struct JRVSysStruct* pSys) {
  return ctw::dispatchServerRequest(peers(), pReq, pSys);
}
