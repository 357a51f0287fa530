/*
 * Looks qrvnars up at each call, taking no reference, and reads strings.
 */
#include "mri.h"

HMODULE apMri() { return GetModuleHandleA("qrvnars.dll"); }

void apLoadMriString(UINT id, char* pszBuffer, int cbBuffer) {
  if (cbBuffer <= 0) return;
  pszBuffer[0] = '\0';
  HMODULE mri = apMri();
  if (mri) LoadStringA(mri, id, pszBuffer, cbBuffer);
}
