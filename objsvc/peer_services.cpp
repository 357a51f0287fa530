// The settings service's reads and the object attribute read, replaceable
// by the test build.
#define QRVN_MODULE "peer_services"
#include "peer_services.h"

#include <atomic>

#include "qrvn/qrvnosw.h"
#include "qrvngsw.h"

namespace {

// Atomic, so a call on another thread reads either the old or the new pointer. The three are
// swapped one by one, not as a group.
std::atomic<PcSettingReadFn> g_readPc{&gsCapReadKey};
std::atomic<SystemSettingReadFn> g_readSystem{&gsCapReadSysKey};
std::atomic<RtvObjectAttributeFn> g_rtvAttribute{&ooRtvObjectAttribute};

}  // namespace

extern "C" void qoSetPeerServices(const PeerServices* p) {
  PeerServices none{};
  // A null argument is handled as a structure of null members, which puts back all three real
  // functions.
  if (!p) p = &none;
  // A null member reinstalls the real function even when an earlier call had set a fake.
  g_readPc = p->pfnReadPcSetting ? p->pfnReadPcSetting : &gsCapReadKey;
  g_readSystem = p->pfnReadSystemSetting ? p->pfnReadSystemSetting : &gsCapReadSysKey;
  g_rtvAttribute = p->pfnRtvObjectAttribute ? p->pfnRtvObjectAttribute : &ooRtvObjectAttribute;
}

namespace objsvc {

u16 readPcSetting(const char* pszSection, const char* pszKey, char** ppszValue) {
  *ppszValue = nullptr;
  return g_readPc.load()(pszSection, pszKey, ppszValue);
}

u16 readSystemSetting(u32 ulConvId, const char* pszSection, const char* pszKey, char** ppszValue) {
  *ppszValue = nullptr;
  // Cleared before the call, so a caller such as readKey can free the pointer after a failed read.
  return g_readSystem.load()(ulConvId, pszSection, pszKey, ppszValue);
}

u16 rtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u32 ulBufLen,
                       u32* pulBytes, u32* pulCount, void* pBuffer) {
  return g_rtvAttribute.load()(usVariant, ulConvId, pszObjectId, usAttrId, ulBufLen, pulBytes, pulCount, pBuffer);
}

}  // namespace objsvc
