// Information about a running system for a conversation id, and the PC id.
#define QRVN_MODULE "comm_info"
#include <windows.h>
#include <winnetwk.h>
#include <stdio.h>
#include <string.h>

#include "conv_ids.h"
#include "records.h"
#include "sys_list.h"
#include "qrvn/trace.h"

namespace {

const char kProvider[] = "Tolvane Network";
const char kShareSuffix[] = "\\QFVX";

// Copies up to n characters of a field, stopping at its terminator, and
// pads with blanks to n; the result is terminated.
void copyPadded(char* out, const char* field, size_t n, size_t fieldSize) {
  size_t len = strnlen(field, fieldSize);
  if (len > n) len = n;
  memcpy(out, field, len);
  memset(out + len, ' ', n - len);
  out[n] = 0;
}

// True when the remote name is exactly "\\<system>\<share>", the system
// compared with its case.
bool remoteIsOfSystem(const char* remote, const char* system) {
  if (!remote || strncmp(remote, "\\\\", 2) != 0) return false;
  size_t n = strlen(system);
  return strncmp(remote + 2, system, n) == 0 && remote[2 + n] == '\\';
}

// The letter of a connection of the system's share that exists, or 0.
char connectedLetter(const qrvn::TraceScope& fn, const char* system) {
  HANDLE e;
  if (WNetOpenEnumA(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &e) != NO_ERROR) {
    fn.text(10, "Could not enumerate network reources");
    return 0;
  }
  char letter = 0;
  bool anyDisk = false;
  alignas(8) static thread_local char buffer[16384];
  for (;;) {
    DWORD count = 1, size = sizeof buffer;
    if (WNetEnumResourceA(e, &count, buffer, &size) != NO_ERROR || count == 0) break;
    auto* r = reinterpret_cast<NETRESOURCEA*>(buffer);
    if (r->dwScope != RESOURCE_CONNECTED || r->dwType != RESOURCETYPE_DISK) continue;
    anyDisk = true;
    if (r->lpProvider && strcmp(r->lpProvider, kProvider) == 0 && remoteIsOfSystem(r->lpRemoteName, system) &&
        r->lpLocalName && r->lpLocalName[0])
      letter = r->lpLocalName[0];
  }
  WNetCloseEnum(e);
  if (!anyDisk) fn.text(11, "No network drives are assigned");
  return letter;
}

// Connects the first free letter from D to the system's share; 0 when no
// letter is free or the connection fails.
char connectNewLetter(const qrvn::TraceScope& fn, const char* system) {
  DWORD inUse = GetLogicalDrives();
  fn.value(12, "Logical Drives: ", inUse);
  char letter = 0;
  // A letter made moments ago may not show in the mask yet: a letter that
  // answers for its root folder counts as used too.
  for (char c = 'D'; c <= 'Z'; ++c) {
    char root[4] = {c, ':', '\\', 0};
    if (!(inUse & (1u << (c - 'A'))) && GetFileAttributesA(root) == INVALID_FILE_ATTRIBUTES) {
      letter = c;
      break;
    }
  }
  if (!letter) {
    fn.text(13, "No drive letter free");
    return 0;
  }
  char drive[3] = {letter, ':', 0};
  fn.text(14, "Drive to use: ");
  fn.text(15, drive);
  char remote[2 + 256 + sizeof kShareSuffix];
  _snprintf(remote, sizeof remote, "\\\\%.255s%s", system, kShareSuffix);
  remote[sizeof remote - 1] = 0;
  fn.value(16, "release return code is:", WNetCancelConnection2A(drive, 0, TRUE));
  NETRESOURCEA nr = {};
  nr.dwType = RESOURCETYPE_DISK;
  nr.lpLocalName = drive;
  nr.lpRemoteName = remote;
  DWORD rc = WNetAddConnection2A(&nr, nullptr, nullptr, 0);
  fn.value(17, "assign return code is:", rc);
  return rc == NO_ERROR ? letter : 0;
}

}  // namespace

extern "C" u16 caRtvKDXCommInfo(u32 ulConvId, u16 usInfoId, char* pszOut, u32) {
  QRVN_FUNCTION("CA", "caRtvKDXCommInfo");
  JRVSysStruct* pSys = nullptr;
  u16 rc = cbRetSysFromConvId(ulConvId, &pSys);
  if (rc != 0) {
    QRVN_ERRPT("ca", "FIND_SYS_ERROR");
    return fn.ret(rc);
  }
  if (pSys->usCommState != COMM_STATE_RUNNING) {
    if (QRVN_ERRPT("ca", "NOT_IN_RUNNING_STATE")) traceNotRunning(fn, pSys);
    return fn.ret<u16>(COMM_RC_NOT_RUNNING);
  }
  if (!pszOut) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
  switch (usInfoId) {
    case 1: {
      size_t n = 0;
      while (n < 10 && pSys->szUserProfile[n] && pSys->szUserProfile[n] != ' ') ++n;
      memcpy(pszOut, pSys->szUserProfile, n);
      pszOut[n] = 0;
      return fn.ret<u16>(0);
    }
    case 2: {
      fn.text(5, "Rtv Drive Info:");
      char letter = connectedLetter(fn, pSys->szSysName);
      if (!letter) letter = connectNewLetter(fn, pSys->szSysName);
      // A letter that reaches nothing is no answer.
      if (!letter) return fn.ret<u16>(COMM_RC_SYSTEM_SERVICE);
      pszOut[0] = letter;
      pszOut[1] = 0;
      return fn.ret<u16>(0);
    }
    case 3: {
      size_t n = strnlen(pSys->szSysName, sizeof pSys->szSysName - 1);
      memcpy(pszOut, pSys->szSysName, n);
      pszOut[n] = 0;
      return fn.ret<u16>(0);
    }
    case 4:
      copyPadded(pszOut, pSys->szDQName + 2, 8, sizeof pSys->szDQName - 2);
      fn.text(6, "Local LU Name");
      fn.text(7, pszOut);
      return fn.ret<u16>(0);
    case 5:
      copyPadded(pszOut, pSys->szDQLib + 2, 8, sizeof pSys->szDQLib - 2);
      fn.text(8, "Network ID");
      fn.text(9, pszOut);
      return fn.ret<u16>(0);
    default:
      fn.text(18, "Invalid usRtvInfoID parm");
      return fn.ret<u16>(COMM_RC_BAD_INFO_ID);
  }
}

extern "C" u16 qrvnRtvPWSId(u32 ulConvId, char* pszPWSId) {
  QRVN_FUNCTION("CA", "qrvnRtvPWSId");
  if (!pszPWSId) {
    if (QRVN_ERRPT("ca", "EXT_INVPARM_PWSID")) fn.text(1, "Null pszPWSId input parm");
    return fn.ret<u16>(COMM_RC_NO_PWSID_BUFFER);
  }
  JRVSysStruct* pSys = nullptr;
  u16 rc = cbRetSysFromConvId(ulConvId, &pSys);
  if (rc != 0) {
    QRVN_ERRPT("ca", "EXT_SYS_NOT_FOUND");
    return fn.ret(rc);
  }
  memcpy(pszPWSId, pSys->achPWSId, 3);
  pszPWSId[3] = 0;
  return fn.ret<u16>(0);
}

extern "C" u16 qrvnRtvPwsRID(u32 ulConvId, char* pszRID) {
  QRVN_FUNCTION("CA", "qrvnRtvPwsRID");
  if (!pszRID) {
    if (QRVN_ERRPT("ca", "EXT_NULL_RID")) fn.text(1, "null RID pointer");
    return fn.ret<u16>(COMM_RC_RID_MISSING);
  }
  JRVSysStruct* pSys = nullptr;
  u16 rc = cbRetSysFromConvId(ulConvId, &pSys);
  if (rc != 0) {
    QRVN_ERRPT("ca", "EXT_SYS_NOT_ACTIVE");
    return fn.ret(rc);
  }
  if (pSys->usCommState != COMM_STATE_RUNNING) {
    QRVN_ERRPT("ca", "NOT_IN_RUNNING_STATE");
    return fn.ret<u16>(COMM_RC_NOT_RUNNING);
  }
  cbCreateRID(pSys, '9', pszRID);
  return fn.ret<u16>(0);
}
