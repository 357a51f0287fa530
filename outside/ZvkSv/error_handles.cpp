// Error handles: a small table per process, each slot holding the text of
// the last failure reported through it.
#include <windows.h>
#include <string.h>
#include "zvksv.h"

namespace {

const uint32_t kSlots = 256;
struct Slot {
  bool used;
  char text[256];
};
Slot g_slots[kSlots];
CRITICAL_SECTION g_lock;

// A handle is its slot's index plus one: 1 names g_slots[0], 256 the last slot, and 0, 257 or a
// deleted handle gives null. Callers hold g_lock, since the used flag may change under them
// otherwise.
Slot* slotOf(uint32_t h) {
  if (h == 0 || h > kSlots || !g_slots[h - 1].used) return nullptr;
  return &g_slots[h - 1];
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) InitializeCriticalSection(&g_lock);
  return TRUE;
}

extern "C" uint32_t zvkSV_CreateErrorHandle(uint32_t* phError) {
  if (!phError) return ZVKSV_BAD_ARGUMENT;
  EnterCriticalSection(&g_lock);
  // Stands unless the loop finds a free slot, so a full table reports no memory and a handle of 0.
  uint32_t rc = ZVKSV_NO_MEMORY;
  *phError = 0;
  for (uint32_t i = 0; i < kSlots; ++i)
    if (!g_slots[i].used) {
      g_slots[i].used = true;
      // A reused slot still holds the text of its former handle, because deleting clears only the
      // flag.
      g_slots[i].text[0] = 0;
      *phError = i + 1;
      rc = ZVKSV_OK;
      break;
    }
  LeaveCriticalSection(&g_lock);
  return rc;
}

extern "C" uint32_t zvkSV_DeleteErrorHandle(uint32_t hError) {
  EnterCriticalSection(&g_lock);
  Slot* s = slotOf(hError);
  if (s) s->used = false;
  LeaveCriticalSection(&g_lock);
  return s ? ZVKSV_OK : ZVKSV_BAD_HANDLE;
}

extern "C" uint32_t zvkSV_GetErrorText(uint32_t hError, char* pszText, uint32_t ulSize) {
  if (!pszText || ulSize == 0) return ZVKSV_BAD_ARGUMENT;
  EnterCriticalSection(&g_lock);
  Slot* s = slotOf(hError);
  if (s) {
    // strncpy writes no NUL when the text fills the space, hence the next line: "failed" with
    // ulSize 5 arrives as "fail".
    strncpy(pszText, s->text, ulSize - 1);
    pszText[ulSize - 1] = 0;
  } else {
    pszText[0] = 0;
  }
  LeaveCriticalSection(&g_lock);
  return s ? ZVKSV_OK : ZVKSV_BAD_HANDLE;
}

extern "C" uint32_t zvkSV_SetErrorText(uint32_t hError, const char* pszText) {
  EnterCriticalSection(&g_lock);
  Slot* s = slotOf(hError);
  if (s) {
    // A null text empties the slot; longer texts are cut to 255 characters.
    strncpy(s->text, pszText ? pszText : "", sizeof s->text - 1);
    s->text[sizeof s->text - 1] = 0;
  }
  LeaveCriticalSection(&g_lock);
  return s ? ZVKSV_OK : ZVKSV_BAD_HANDLE;
}
