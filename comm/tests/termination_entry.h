// Writes the termination entry (a key of twelve 'Z') onto a system's queue
// through the data-queue stand-in, as the manager does to stop a system.
#pragma once
#include <windows.h>

#include <string>

#include "qrvn/qrvncsw.h"
#include "zvkdq.h"
#include "zvksv.h"

inline bool writeTerminationEntry(const JRVSysStruct* sys) {
  std::wstring wide(12, L'Z');
  char key[12];
  WideCharToMultiByte(37, 0, wide.data(), 12, key, sizeof key, nullptr, nullptr);
  u32 hError = 0, hQueue = 0;
  zvkSV_CreateErrorHandle(&hError);
  bool ok = false;
  if (zvkDQ_Open(sys->szDQName, sys->szDQLib, sys->szSysName, &hQueue, hError) == 0) {
    char data[16] = {};
    u32 hData = zvkDQ_CreateData();
    zvkDQ_SetDataAddr(hData, data, sizeof data);
    zvkDQ_SetConvert(hData, 0);
    zvkDQ_SetKey(hData, key, sizeof key);
    ok = zvkDQ_Write(hQueue, hData, 0, hError) == 0;
    zvkDQ_DeleteData(hData);
    zvkDQ_Close(hQueue);
  }
  zvkSV_DeleteErrorHandle(hError);
  return ok;
}
