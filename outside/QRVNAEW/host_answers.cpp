// What the host set for each presented object, as a test registers it;
// an object without a registration has nothing set, no parent and no
// window position.
#include <windows.h>
#include <string.h>

#include <map>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

// Keeps one set of host answers per block, keyed by the block's address, and serves the queries
// from it. Registering copies the answers in, and registering null erases them. Queries go through
// answersOf, which adds a default entry for an unknown block, except aeFileType, which scans the
// map. That scan reads through the stored addresses, so a block's entry must be erased before the
// block is freed, even if it was only queried.
std::map<const MmApiInfo*, AeHostAnswers> g_answers;

// Returns a reference into the map, which stays valid while other blocks are added and ends when
// this one is erased. A null block is a key like any other.
AeHostAnswers& answersOf(const MmApiInfo* info) {
  auto it = g_answers.find(info);
  if (it != g_answers.end()) return it->second;
  AeHostAnswers none = {};
  none.winPos = {-1, -1, -1, -1};
  return g_answers.emplace(info, none).first->second;
}

}  // namespace

extern "C" void aeRegisterHostAnswers(MmApiInfo* pInfo, const AeHostAnswers* pAnswers) {
  if (pAnswers) {
    // Assigning over an existing entry keeps it in place, so pointers handed out by aeHostValue
    // remain valid and show the new values.
    g_answers[pInfo] = *pAnswers;
  } else {
    g_answers.erase(pInfo);
  }
}

extern "C" uint16_t aeReadCapabilities(GuiParms* pBlock) {
  dbl::CallLine("aeReadCapabilities");
  MmApiInfo* info = pBlock ? pBlock->pMmApiInfo : nullptr;
  // Without an MCI record there is nowhere to write, and the call still answers its code.
  if (info && info->pMciInfo) info->pMciInfo->ulCapabilities = answersOf(info).ulCapabilities;
  return aeCode("aeReadCapabilities");
}

extern "C" uint32_t aeHostOption(MmApiInfo* pInfo, uint32_t ulItem, uint32_t ulMask) {
  dbl::CallLine("aeHostOption").num(ulItem).num(ulMask);
  const AeHostAnswers& a = answersOf(pInfo);
  // Mask 0 asks whether the host set anything for the item.
  if (ulItem >= 8) return 0;
  // With bits 6 set, mask 2 answers 2, mask 1 answers 0 and mask 0 answers 6.
  return ulMask ? a.aulOptions[ulItem] & ulMask : a.aulOptions[ulItem];
}

// The window the host registered, else the one of the presentation kind.
extern "C" HWND aePresentationWindow(MmApiInfo* pInfo) {
  dbl::CallLine("aePresentationWindow");
  if (HWND registered = answersOf(pInfo).hwndPresentation) return registered;
  if (!pInfo || !pInfo->pControlPanelInfo) return nullptr;
  switch (pInfo->pControlPanelInfo->usPresentationKind) {
    case QRVN_PRES_MCI: return pInfo->pMciInfo ? pInfo->pMciInfo->hWndDisplay : nullptr;
    case QRVN_PRES_IMAGE: return pInfo->pImageInfo ? pInfo->pImageInfo->hwndPresentation : nullptr;
    case QRVN_PRES_TEXT: return pInfo->pTextInfo ? pInfo->pTextInfo->hwndPresentation : nullptr;
    case QRVN_PRES_METAFILE: return pInfo->pMetaFileInfo ? pInfo->pMetaFileInfo->hwndPresentation : nullptr;
  }
  return nullptr;
}

extern "C" HWND aeParentWindow(MmApiInfo* pInfo) {
  dbl::CallLine("aeParentWindow");
  return answersOf(pInfo).hwndParent;
}

extern "C" void aeAdjustSize(MmApiInfo* pInfo, int32_t* plWidth, int32_t* plHeight) {
  dbl::CallLine("aeAdjustSize").num(static_cast<uint32_t>(*plWidth)).num(static_cast<uint32_t>(*plHeight));
  const AeHostAnswers& a = answersOf(pInfo);
  // Each dimension is replaced on its own; a 0 leaves the caller's value.
  if (a.lAdjustWidth) *plWidth = a.lAdjustWidth;
  if (a.lAdjustHeight) *plHeight = a.lAdjustHeight;
}

extern "C" uint32_t aeYesNo(MmApiInfo* pInfo) {
  dbl::CallLine("aeYesNo");
  return answersOf(pInfo).ulYesNo;
}

extern "C" uint16_t aeFileType(ObjectInfo* pObject, char* pszBuffer, uint32_t) {
  dbl::CallLine("aeFileType");
  pszBuffer[0] = 0;
  // The key is the block but the caller has the object, so the entries are searched. At most seven
  // characters and the terminator are copied, so the buffer needs room for 8 bytes; with no match
  // it stays empty.
  for (const auto& entry : g_answers)
    if (entry.first && entry.first->pObjectInfo == pObject) lstrcpynA(pszBuffer, entry.second.szFileType, 8);
  return aeCode("aeFileType");
}

extern "C" uint16_t aeHostValue(MmApiInfo* pInfo, uint32_t ulItem, void** ppValue) {
  dbl::CallLine("aeHostValue").num(ulItem);
  AeHostAnswers& a = answersOf(pInfo);
  switch (ulItem) {
    // The caller gets a pointer into the stored entry, not a copy, and null for an empty title.
    case 5: *ppValue = a.szTitle[0] ? a.szTitle : nullptr; break;
    case 7: *ppValue = &a.winPos; break;
    // An unknown item answers 1 whatever the script says.
    default: *ppValue = nullptr; return 1;
  }
  return aeCode("aeHostValue");
}

extern "C" uint16_t aeGetParentSize(MmApiInfo* pInfo, int32_t* plWidth, int32_t* plHeight) {
  dbl::CallLine("aeGetParentSize");
  const AeHostAnswers& a = answersOf(pInfo);
  // The screen is the fallback, then the parent's client area, then a registered size for each
  // dimension: width 640 and height 0 on a 1920 by 1080 screen without a parent give 640 by 1080.
  RECT r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  if (a.hwndParent) GetClientRect(a.hwndParent, &r);
  *plWidth = a.lParentWidth ? a.lParentWidth : r.right - r.left;
  *plHeight = a.lParentHeight ? a.lParentHeight : r.bottom - r.top;
  return aeCode("aeGetParentSize");
}
