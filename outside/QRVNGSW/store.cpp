/*
 * Loads or edits the settings file as a whole: the path comes from the environment or else the
 * registry, a named mutex is taken, the text is read and parsed, and an edit is written to a
 * second file that replaces the first. Nothing is cached between calls, so each call works on the
 * file as it then is. The failures asked for through the environment are only looked up here;
 * loadStore and changeStore do not apply them.
 */
#include "store.h"

#include <windows.h>
#include <stdlib.h>

#include <string>

#include "qrvngsw.h"

namespace {

constexpr DWORD kStoreLockWaitMs = 10000;

uint16_t failureFromEnvironment(const char* pszName) {
  char buf[32];
  DWORD n = GetEnvironmentVariableA(pszName, buf, sizeof buf);
  if (!n || n >= sizeof buf) return 0;
  // Base 0 lets the prefix choose the radix: "0x1234" gives 4660 and "77" gives 77. Text that is
  // not a number gives 0, which means no failure.
  return static_cast<uint16_t>(strtoul(buf, nullptr, 0));
}

bool storePath(std::string* pPath) {
  char buf[MAX_PATH];
  DWORD n = GetEnvironmentVariableA("QRVN_SETTINGS_FILE", buf, sizeof buf);
  if (n && n < sizeof buf) {
    *pPath = buf;
    return true;
  }
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion", 0, KEY_READ, &key))
    return false;
  // One byte is held back for the terminator set below, since a registry string may be stored
  // without one.
  DWORD type = 0, size = sizeof buf - 1;
  LONG rc = RegQueryValueExA(key, "InstallPath", nullptr, &type, reinterpret_cast<BYTE*>(buf), &size);
  RegCloseKey(key);
  if (rc || type != REG_SZ) return false;
  buf[size] = '\0';
  *pPath = std::string(buf) + "\\QRVN.INI";
  return true;
}

// The store's mutex, held for the life of the object.
class StoreLock {
 public:
  StoreLock() : h_(CreateMutexA(nullptr, FALSE, "QRVNGSW_STORE")) {
    DWORD w = h_ ? WaitForSingleObject(h_, kStoreLockWaitMs) : WAIT_FAILED;
    // An abandoned mutex is owned as well: its last holder ended without releasing it. Treating
    // that as a failure would leave it unreleased by this thread.
    held_ = w == WAIT_OBJECT_0 || w == WAIT_ABANDONED;
  }
  ~StoreLock() {
    if (held_) ReleaseMutex(h_);
    if (h_) CloseHandle(h_);
  }
  bool held() const { return held_; }

 private:
  HANDLE h_;
  bool held_ = false;
};

uint16_t readFile(const std::string& path, std::string* pText) {
  pText->clear();
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    DWORD e = GetLastError();
    return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND ? GSW_OK : GSW_STORE_ERROR;
  }
  char buf[4096];
  DWORD got;
  BOOL ok;
  while ((ok = ReadFile(h, buf, sizeof buf, &got, nullptr)) && got) pText->append(buf, got);
  CloseHandle(h);
  return ok ? GSW_OK : GSW_STORE_ERROR;
}

// Written beside the store and moved over it, so that no reader ever sees
// half a file.
uint16_t writeFile(const std::string& path, const std::string& text) {
  std::string temp = path + ".new" + std::to_string(GetCurrentProcessId());
  HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return GSW_STORE_ERROR;
  DWORD written = 0;
  BOOL ok = WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size();
  CloseHandle(h);
  if (!ok || !MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp.c_str());
    return GSW_STORE_ERROR;
  }
  return GSW_OK;
}

}  // namespace

uint16_t requestedReadFailure() { return failureFromEnvironment("QRVN_SETTINGS_FAIL_READ"); }
uint16_t requestedWriteFailure() { return failureFromEnvironment("QRVN_SETTINGS_FAIL_WRITE"); }

uint16_t loadStore(SettingsFile* pFile) {
  std::string path, text;
  if (!storePath(&path)) return GSW_STORE_ERROR;
  StoreLock lock;
  if (!lock.held()) return GSW_STORE_ERROR;
  if (uint16_t rc = readFile(path, &text)) return rc;
  *pFile = SettingsFile::parse(text);
  return GSW_OK;
}

uint16_t changeStore(const std::function<void(SettingsFile&)>& change) {
  std::string path, text;
  if (!storePath(&path)) return GSW_STORE_ERROR;
  StoreLock lock;
  if (!lock.held()) return GSW_STORE_ERROR;
  // A failed read must end the change here; going on would write the store back from empty or
  // partial text and lose its entries.
  if (uint16_t rc = readFile(path, &text)) return rc;
  SettingsFile file = SettingsFile::parse(text);
  change(file);
  return writeFile(path, file.text());
}
