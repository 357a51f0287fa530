/*
 * Decides whether a caller's address range can be written, by walking the memory regions it
 * covers, and whether the current message came from another thread.
 */
#include "remote_block.h"

#include <stdint.h>

namespace {

bool writableProtection(DWORD protect) {
  if (protect & (PAGE_GUARD | PAGE_NOACCESS)) return false;
  // The access kind is in the low byte; modifiers such as PAGE_NOCACHE lie above it.
  const DWORD kind = protect & 0xFF;
  return kind == PAGE_READWRITE || kind == PAGE_WRITECOPY || kind == PAGE_EXECUTE_READWRITE ||
         kind == PAGE_EXECUTE_WRITECOPY;
}

}  // namespace

bool acBlockIsWritable(const void* p, size_t n) {
  uintptr_t at = reinterpret_cast<uintptr_t>(p);
  // An empty range is refused, and so is one whose end wraps past the highest address.
  if (n == 0 || at + n < at) return false;
  const uintptr_t end = at + n;
  // The bytes may span regions of different protection.
  while (at < end) {
    MEMORY_BASIC_INFORMATION mbi;
    if (VirtualQuery(reinterpret_cast<const void*>(at), &mbi, sizeof mbi) != sizeof mbi) return false;
    if (mbi.State != MEM_COMMIT || !writableProtection(mbi.Protect)) return false;
    const uintptr_t regionEnd = reinterpret_cast<uintptr_t>(mbi.BaseAddress) + mbi.RegionSize;
    if (regionEnd <= at) return false;
    at = regionEnd;
  }
  return true;
}

bool acSentFromAnotherThread() {
  return (InSendMessageEx(nullptr) & (ISMEX_SEND | ISMEX_NOTIFY | ISMEX_CALLBACK)) != 0;
}
