// Sets "IPAddress" of the first network transport in the registry for one
// test and puts back what was there before (a null address: no value).
#pragma once
#include <windows.h>
#include <string.h>

class NetTransAddress {
 public:
  explicit NetTransAddress(const char* address) {
    HKEY k;
    existed_ = RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &k) == ERROR_SUCCESS;
    if (existed_) {
      DWORD n = sizeof old_;
      hadValue_ = RegQueryValueExA(k, "IPAddress", nullptr, nullptr, (BYTE*)old_, &n) == ERROR_SUCCESS;
      RegCloseKey(k);
    }
    set(address);
  }
  ~NetTransAddress() {
    if (!existed_) RegDeleteKeyA(HKEY_LOCAL_MACHINE, kKey);
    else set(hadValue_ ? old_ : nullptr);
  }
  NetTransAddress(const NetTransAddress&) = delete;
  NetTransAddress& operator=(const NetTransAddress&) = delete;

 private:
  static constexpr const char* kKey = "System\\CurrentControlSet\\Services\\Class\\NetTrans\\0000";
  void set(const char* address) {
    HKEY k;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr);
    if (address) RegSetValueExA(k, "IPAddress", 0, REG_SZ, (const BYTE*)address, (DWORD)strlen(address) + 1);
    else RegDeleteValueA(k, "IPAddress");
    RegCloseKey(k);
  }
  bool existed_ = false, hadValue_ = false;
  char old_[64] = {};
};
