// The product counts as installed when its component key can be opened.
#include <windows.h>

#include "qrvn/qrvncaw.h"
#include "qrvn/trace.h"

namespace {
constexpr char kProductKey[] =
    "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion\\Selectively_Installable_Components\\Brannoch";
}

extern "C" u16 QRVNIsKDXInstalled(void) {
  QRVN_FUNCTION("CF", "QRVNIsKDXInstalled");
  HKEY key;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kProductKey, 0, KEY_READ, &key) != ERROR_SUCCESS) return fn.ret<u16>(0);
  RegCloseKey(key);
  return fn.ret<u16>(1);
}
