// "Tolvane Network": the network provider that connects a drive letter to
// the folder share of a server system, "\\<system>\QFVX".
//
// Under Wine a drive letter is a link in the prefix's dosdevices folder;
// connecting makes that link point at the system's share folder (the
// simulated server's), cancelling removes it. The connections are kept in
// the registry so that every process can enumerate them.
#include <windows.h>
#include <winnetwk.h>
#include <stdio.h>
#include <wchar.h>

#include <string>

// Capability queries of a network provider.
enum : DWORD {
  WNNC_SPEC_VERSION = 0x01,
  WNNC_SPEC_VERSION51 = 0x00050001,
  WNNC_NET_TYPE = 0x02,
  WNNC_CONNECTION = 0x06,
  WNNC_CON_ADDCONNECTION = 0x01,
  WNNC_CON_CANCELCONNECTION = 0x02,
  WNNC_CON_GETCONNECTIONS = 0x04,
  WNNC_ENUMERATION = 0x0B,
  WNNC_ENUM_GLOBAL = 0x01,
  WNNC_ENUM_LOCAL = 0x02,
  WNNC_START = 0x0C,
};

namespace {

const wchar_t kProviderName[] = L"Tolvane Network";
const char kConnectionsKey[] = "SOFTWARE\\Kestrom\\Tolvane\\NetworkConnections";
const wchar_t kShareName[] = L"QFVX";

std::string narrow(const wchar_t* w) {
  char buf[1024];
  int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, buf, sizeof buf, nullptr, nullptr);
  return n > 0 ? std::string(buf) : std::string();
}

// "H:" in any case, else empty.
std::string driveOf(const wchar_t* local) {
  if (!local || !iswalpha(local[0]) || local[1] != L':' || local[2] != 0) return {};
  char d[3] = {static_cast<char>(towlower(local[0])), ':', 0};
  return d;
}

// The system named by "\\<system>\QFVX", or empty when the name has
// another form (no further backslash in the system, the share exactly).
std::wstring systemOf(const wchar_t* remote) {
  if (!remote || remote[0] != L'\\' || remote[1] != L'\\') return {};
  const wchar_t* sys = remote + 2;
  const wchar_t* slash = wcschr(sys, L'\\');
  if (!slash || slash == sys || _wcsicmp(slash + 1, kShareName) != 0) return {};
  return std::wstring(sys, slash);
}

// Share folder of a system on the Linux side: QRVN_SHARE_<SYSTEM>, else
// QRVN_SHARE_DIR; must be an absolute path without quotes.
std::string shareFolderOf(const std::wstring& system) {
  std::string name = "QRVN_SHARE_" + narrow(system.c_str());
  char buf[1024];
  DWORD n = GetEnvironmentVariableA(name.c_str(), buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) n = GetEnvironmentVariableA("QRVN_SHARE_DIR", buf, sizeof buf);
  if (n == 0 || n >= sizeof buf || buf[0] != '/' || strpbrk(buf, "\"'`$\\")) return {};
  return buf;
}

// The prefix's dosdevices folder on the Linux side.
std::string dosDevicesFolder() {
  typedef char*(CDECL * UnixName)(LPCWSTR);
  auto toUnix = reinterpret_cast<UnixName>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
  if (!toUnix) return {};
  char* driveC = toUnix(L"C:\\");
  if (!driveC) return {};
  std::string s(driveC);
  HeapFree(GetProcessHeap(), 0, driveC);
  while (!s.empty() && s.back() == '/') s.pop_back();
  // Wine names drive C: by its entry in the dosdevices folder.
  size_t slash = s.find_last_of('/');
  if (slash == std::string::npos || s.compare(slash, std::string::npos, "/c:") != 0) return {};
  return s.substr(0, slash);
}

// Runs a Linux program with arguments (no shell) and waits for it; its
// exit code does not reach us, so callers check the result themselves.
// Wine starts a Linux program without giving it a process or thread handle,
// and on the way resumes and closes a thread handle that it never set: a
// value left on the stack, which can be a live handle of this process (the
// registry's HKEY_LOCAL_MACHINE, say). The start therefore runs on a thread
// of its own, whose fresh stack holds no handles.
DWORD WINAPI startUnix(void* param) {
  auto* line = static_cast<std::string*>(param);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(nullptr, &(*line)[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
    return 0;
  const bool ok = !pi.hProcess || WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0;
  if (pi.hThread) CloseHandle(pi.hThread);
  if (pi.hProcess) CloseHandle(pi.hProcess);
  return ok ? 1 : 0;
}

bool runUnix(const std::string& cmd) {
  std::string line = cmd;
  HANDLE thread = CreateThread(nullptr, 0, startUnix, &line, 0, nullptr);
  if (!thread) return false;
  // The thread's own wait is limited; it uses the text until it ends.
  DWORD ok = 0;
  const bool ended = WaitForSingleObject(thread, INFINITE) == WAIT_OBJECT_0 && GetExitCodeThread(thread, &ok);
  CloseHandle(thread);
  return ended && ok;
}

bool storeConnection(const std::string& drive, const wchar_t* remote) {
  HKEY k;
  if (RegCreateKeyExA(HKEY_LOCAL_MACHINE, kConnectionsKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr))
    return false;
  LONG rc = RegSetValueExW(k, std::wstring(drive.begin(), drive.end()).c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(remote), static_cast<DWORD>((wcslen(remote) + 1) * 2));
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}

bool removeConnection(const std::string& drive) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kConnectionsKey, 0, KEY_ALL_ACCESS, &k)) return false;
  LONG rc = RegDeleteValueA(k, drive.c_str());
  RegCloseKey(k);
  return rc == ERROR_SUCCESS;
}

bool remoteOf(const std::string& drive, wchar_t* out, DWORD chars) {
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kConnectionsKey, 0, KEY_READ, &k)) return false;
  DWORD size = chars * 2, type = 0;
  LONG rc = RegQueryValueExW(k, std::wstring(drive.begin(), drive.end()).c_str(), nullptr, &type,
                             reinterpret_cast<BYTE*>(out), &size);
  RegCloseKey(k);
  return rc == ERROR_SUCCESS && type == REG_SZ;
}

// Waits (briefly) until the drive letter is there or gone.
bool driveBecomes(const std::string& drive, bool present) {
  for (int i = 0; i < 50; ++i) {
    bool is = GetFileAttributesA((drive + "\\").c_str()) != INVALID_FILE_ATTRIBUTES;
    if (is == present) return true;
    Sleep(40);
  }
  return false;
}

struct Enumeration {
  DWORD next;  // index of the next registry value
};

}  // namespace

extern "C" DWORD WINAPI NPGetCaps(DWORD index) {
  switch (index) {
    case WNNC_SPEC_VERSION:
      return WNNC_SPEC_VERSION51;
    case WNNC_NET_TYPE:
      return 0x00490000;  // a network type of our own
    case WNNC_CONNECTION:
      return WNNC_CON_ADDCONNECTION | WNNC_CON_CANCELCONNECTION | WNNC_CON_GETCONNECTIONS;
    case WNNC_ENUMERATION:
      return WNNC_ENUM_GLOBAL | WNNC_ENUM_LOCAL;
    case WNNC_START:
      return 1;
    default:
      return 0;
  }
}

extern "C" DWORD WINAPI NPAddConnection(LPNETRESOURCEW res, LPWSTR, LPWSTR) {
  if (!res || res->dwType != RESOURCETYPE_DISK) return WN_BAD_VALUE;
  std::string drive = driveOf(res->lpLocalName);
  std::wstring system = systemOf(res->lpRemoteName);
  if (drive.empty()) return WN_BAD_LOCALNAME;
  if (system.empty()) return WN_BAD_NETNAME;
  std::string target = shareFolderOf(system);
  std::string devices = dosDevicesFolder();
  if (target.empty() || devices.empty()) return WN_BAD_NETNAME;
  if (GetFileAttributesA((drive + "\\").c_str()) != INVALID_FILE_ATTRIBUTES) return WN_ALREADY_CONNECTED;
  runUnix("/bin/ln -sfn " + target + " " + devices + "/" + drive);
  if (!driveBecomes(drive, true)) return WN_NET_ERROR;
  if (!storeConnection(drive, res->lpRemoteName)) return WN_NET_ERROR;
  return WN_SUCCESS;
}

extern "C" DWORD WINAPI NPCancelConnection(LPWSTR name, BOOL) {
  std::string drive = driveOf(name);
  if (drive.empty()) return WN_BAD_LOCALNAME;
  wchar_t remote[300];
  if (!remoteOf(drive, remote, 300)) return WN_NOT_CONNECTED;
  std::string devices = dosDevicesFolder();
  if (devices.empty()) return WN_NET_ERROR;
  runUnix("/bin/rm -f " + devices + "/" + drive);
  if (!driveBecomes(drive, false)) return WN_NET_ERROR;
  removeConnection(drive);
  return WN_SUCCESS;
}

extern "C" DWORD WINAPI NPGetConnection(LPWSTR local, LPWSTR remote, LPDWORD chars) {
  std::string drive = driveOf(local);
  if (drive.empty()) return WN_BAD_LOCALNAME;
  wchar_t buf[300];
  if (!remoteOf(drive, buf, 300)) return WN_NOT_CONNECTED;
  DWORD need = static_cast<DWORD>(wcslen(buf) + 1);
  if (!chars || *chars < need || !remote) {
    if (chars) *chars = need;
    return WN_MORE_DATA;
  }
  wcscpy(remote, buf);
  return WN_SUCCESS;
}

extern "C" DWORD WINAPI NPOpenEnum(DWORD scope, DWORD type, DWORD, LPNETRESOURCEW, LPHANDLE handle) {
  if (!handle) return WN_BAD_VALUE;
  if (scope != RESOURCE_CONNECTED) return WN_NOT_SUPPORTED;
  if (type != RESOURCETYPE_ANY && !(type & RESOURCETYPE_DISK)) return WN_BAD_VALUE;
  auto* e = static_cast<Enumeration*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, sizeof(Enumeration)));
  if (!e) return WN_OUT_OF_MEMORY;
  *handle = e;
  return WN_SUCCESS;
}

// Fills the buffer with NETRESOURCEW entries at its start and their texts
// at its end, as many as fit and as the caller asked for.
extern "C" DWORD WINAPI NPEnumResource(HANDLE handle, LPDWORD count, LPVOID buffer, LPDWORD size) {
  auto* e = static_cast<Enumeration*>(handle);
  if (!e || !count || !size || !buffer) return WN_BAD_VALUE;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kConnectionsKey, 0, KEY_READ, &k)) {
    *count = 0;
    return WN_NO_MORE_ENTRIES;
  }
  BYTE* base = static_cast<BYTE*>(buffer);
  BYTE* textEnd = base + *size;
  DWORD wanted = *count, got = 0;
  for (; got < wanted; ++e->next) {
    wchar_t drive[8], remote[300];
    DWORD driveLen = 8, remoteSize = sizeof remote, type = 0;
    if (RegEnumValueW(k, e->next, drive, &driveLen, nullptr, &type, reinterpret_cast<BYTE*>(remote), &remoteSize))
      break;
    if (type != REG_SZ) continue;
    // A connection whose letter no longer reaches anything is not listed.
    char root[4] = {static_cast<char>(drive[0]), ':', '\\', 0};
    if (GetFileAttributesA(root) == INVALID_FILE_ATTRIBUTES) continue;
    size_t textBytes = (wcslen(drive) + 1 + wcslen(remote) + 1 + wcslen(kProviderName) + 1) * 2;
    BYTE* entryEnd = base + (got + 1) * sizeof(NETRESOURCEW);
    if (entryEnd + textBytes > textEnd) {
      if (got == 0) {
        *size = static_cast<DWORD>(sizeof(NETRESOURCEW) + textBytes);
        RegCloseKey(k);
        return WN_MORE_DATA;
      }
      break;
    }
    auto put = [&](const wchar_t* s) {
      size_t bytes = (wcslen(s) + 1) * 2;
      textEnd -= bytes;
      memcpy(textEnd, s, bytes);
      return reinterpret_cast<LPWSTR>(textEnd);
    };
    NETRESOURCEW* r = reinterpret_cast<NETRESOURCEW*>(base) + got;
    memset(r, 0, sizeof *r);
    r->dwScope = RESOURCE_CONNECTED;
    r->dwType = RESOURCETYPE_DISK;
    r->dwDisplayType = RESOURCEDISPLAYTYPE_SHARE;
    r->dwUsage = RESOURCEUSAGE_CONNECTABLE;
    drive[0] = towupper(drive[0]);
    r->lpLocalName = put(drive);
    r->lpRemoteName = put(remote);
    r->lpProvider = put(kProviderName);
    ++got;
  }
  RegCloseKey(k);
  *count = got;
  return got ? WN_SUCCESS : WN_NO_MORE_ENTRIES;
}

extern "C" DWORD WINAPI NPCloseEnum(HANDLE handle) {
  if (handle) HeapFree(GetProcessHeap(), 0, handle);
  return WN_SUCCESS;
}
