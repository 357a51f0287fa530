// The best-ranked member of a key object that is a digital object.
#define QRVN_MODULE "key_to_digital"
#include "key_to_digital.h"

#include <stdlib.h>
#include <string.h>

#include "peer_services.h"
#include "qrvn/object_files.h"
#include "qrvn/trace.h"

namespace {

constexpr u32 FIRST_BUFFER_LEN = 500;
constexpr u32 MAX_GROW_ROUNDS = 3;

}  // namespace

extern "C" u16 ogKeyToDigital(u32 ulConvId, const char* pszKeyId, char* pszMemberId) {
  QRVN_FUNCTION("OG", "ogKeyToDigital");
  u32 ulLen = FIRST_BUFFER_LEN;
  KeyMemberEntry* pRows = nullptr;
  u32 ulNeeded = 0, ulRows = 0;
  u16 rc;
  // A buffer too small for every member is grown by the bytes they need and
  // the call repeated, so that a digital member ranked below the first rows
  // is not missed; after a few rounds the rows that came are used.
  for (u32 round = 0;; ++round) {
    pRows = static_cast<KeyMemberEntry*>(malloc(ulLen));
    if (!pRows) {
      QRVN_ERRPT("og", "EXC_MEMORY_ERR");
      return fn.ret<u16>(4);
    }
    rc = okResolveKeyObject(0, ulConvId, pszKeyId, nullptr, 1, ulLen, &ulNeeded, &ulRows, pRows);
    bool grow = rc == 0x8633 || (rc == 0x8634 && round < MAX_GROW_ROUNDS);
    if (!grow) break;
    free(pRows);
    pRows = nullptr;
    if (ulNeeded == 0 || ulLen > 0xFFFFFFFFu - ulNeeded) return fn.ret<u16>(4);
    ulLen += ulNeeded;
  }
  if (rc != 0 && rc != 0x8634) {
    free(pRows);
    QRVN_ERRPT("og", "EXC_RESOLVE_FAILED");
    return fn.ret<u16>(rc == 0x860E ? 5 : rc);
  }
  rc = 5;
  for (u32 i = 0; i < ulRows; ++i) {
    KeyMemberEntry row;
    memcpy(&row, &pRows[i], sizeof row);
    char type[10] = {};
    u32 ulBytes = 0, ulCount = 0;
    u16 rcAttr = objsvc::rtvObjectAttribute(1, ulConvId, row.szMemberId, objsvc::ATTR_ID_TYPE, objsvc::TYPE_LEN, &ulBytes,
                                            &ulCount, type);
    if (rcAttr != 0) {
      QRVN_ERRPT("og", "EXC_RTV_ATTR_FAILED");
      rc = rcAttr;
      break;
    }
    if (strncmp(type, "UMD", 3) == 0) {
      memcpy(pszMemberId, row.szMemberId, 20);
      pszMemberId[20] = '\0';
      rc = 0;
      break;
    }
  }
  free(pRows);
  return fn.ret(rc);
}
