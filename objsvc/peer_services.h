// The settings reads and the attribute read that the object data files use,
// each through one function pointer, so that the test build can put a fake
// in its place. (The request road and the share drive letter go through
// client_road.h.)
#pragma once
#include "qrvn/layout.h"

extern "C" {

typedef u16 (*PcSettingReadFn)(const char* pszSection, const char* pszKey, char** ppszValue);
typedef u16 (*SystemSettingReadFn)(u32 ulConvId, const char* pszSection, const char* pszKey, char** ppszValue);
typedef u16 (*RtvObjectAttributeFn)(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId,
                                    u32 ulBufLen, u32* pulBytes, u32* pulCount, void* pBuffer);

// The services in use; a null member keeps the real one.
struct PeerServices {
  PcSettingReadFn pfnReadPcSetting;
  SystemSettingReadFn pfnReadSystemSetting;
  RtvObjectAttributeFn pfnRtvObjectAttribute;
};

// Test build: replaces the services (null restores them all).
void qoSetPeerServices(const PeerServices* pServices);
}

namespace objsvc {

// Settings read result: the key is not set (no failure).
constexpr u16 SETTING_NOT_SET = 0x0F03;

u16 readPcSetting(const char* pszSection, const char* pszKey, char** ppszValue);
u16 readSystemSetting(u32 ulConvId, const char* pszSection, const char* pszKey, char** ppszValue);
u16 rtvObjectAttribute(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usAttrId, u32 ulBufLen,
                       u32* pulBytes, u32* pulCount, void* pBuffer);

}  // namespace objsvc
