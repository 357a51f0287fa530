// Texts of the multimedia message library qrvnars by string id: the copy
// loaded in the process, else the one on the search path, as data.
#pragma once
#include <windows.h>

// The text into the buffer; false (and an empty text) when there is none.
inline bool qrvnarsText(UINT id, char* buffer, int size) {
  HMODULE res = GetModuleHandleA("qrvnars.dll");
  if (!res) res = LoadLibraryExA("qrvnars.dll", nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (size > 0) buffer[0] = 0;
  return res && LoadStringA(res, id, buffer, size) > 0;
}
