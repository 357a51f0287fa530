// Binding of the neighbouring services. The settings service is bound by
// ordinal when first used (1: read a key of the PC, 2: read a key of a
// system); the attribute read is found among this library's own exports.
#define QRVN_MODULE "peer_services"
#include "peer_services.h"

#include "client_road.h"

#include <windows.h>

#include <atomic>

#include "qrvn/qrvncsw.h"

namespace {

constexpr u16 NOT_BOUND = 0x0F02;  // the service cannot be reached: a failed read
constexpr u16 ATTR_NOT_BOUND = 0x614;

FARPROC settingsEntry(int ordinal) {
  HMODULE h = GetModuleHandleA("QRVNGSW.DLL");
  if (!h) h = LoadLibraryA("QRVNGSW.DLL");
  return h ? GetProcAddress(h, MAKEINTRESOURCEA(ordinal)) : nullptr;
}

u16 realReadPcSetting(const char* pszSection, const char* pszKey, char** ppszValue) {
  auto pfn = reinterpret_cast<PcSettingReadFn>(settingsEntry(1));
  return pfn ? pfn(pszSection, pszKey, ppszValue) : NOT_BOUND;
}

u16 realReadSystemSetting(u32 ulConvId, const char* pszSection, const char* pszKey, char** ppszValue) {
  auto pfn = reinterpret_cast<SystemSettingReadFn>(settingsEntry(2));
  return pfn ? pfn(ulConvId, pszSection, pszKey, ppszValue) : NOT_BOUND;
}

u16 realRtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u32 ulBufLen,
                           u32* pulBytes, u32* pulCount, void* pBuffer) {
  HMODULE hSelf = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&realRtvObjectAttribute), &hSelf);
  auto pfn = reinterpret_cast<RtvObjectAttributeFn>(hSelf ? GetProcAddress(hSelf, "ooRtvObjectAttribute") : nullptr);
  return pfn ? pfn(usVariant, ulConvId, pszObjectId, usAttrId, ulBufLen, pulBytes, pulCount, pBuffer)
             : ATTR_NOT_BOUND;
}

std::atomic<PcSettingReadFn> g_readPc{&realReadPcSetting};
std::atomic<SystemSettingReadFn> g_readSystem{&realReadSystemSetting};
std::atomic<RtvObjectAttributeFn> g_rtvAttribute{&realRtvObjectAttribute};

}  // namespace

extern "C" void qoSetPeerServices(const PeerServices* p) {
  PeerServices none{};
  if (!p) p = &none;
  g_readPc = p->pfnReadPcSetting ? p->pfnReadPcSetting : &realReadPcSetting;
  g_readSystem = p->pfnReadSystemSetting ? p->pfnReadSystemSetting : &realReadSystemSetting;
  objsvc::setClientRoad(p->pfnProcessSync, p->pfnRtvCommInfo);
  g_rtvAttribute = p->pfnRtvObjectAttribute ? p->pfnRtvObjectAttribute : &realRtvObjectAttribute;
}

namespace objsvc {

u16 readPcSetting(const char* pszSection, const char* pszKey, char** ppszValue) {
  *ppszValue = nullptr;
  return g_readPc.load()(pszSection, pszKey, ppszValue);
}

u16 readSystemSetting(u32 ulConvId, const char* pszSection, const char* pszKey, char** ppszValue) {
  *ppszValue = nullptr;
  return g_readSystem.load()(ulConvId, pszSection, pszKey, ppszValue);
}

u16 rtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u32 ulBufLen,
                       u32* pulBytes, u32* pulCount, void* pBuffer) {
  return g_rtvAttribute.load()(usVariant, ulConvId, pszObjectId, usAttrId, ulBufLen, pulBytes, pulCount, pBuffer);
}

}  // namespace objsvc
