// zvkunkdx: the client suite's start and end of a sequence in the editor.
// A start gives the editor a handle of its own, which its end names; both
// are logged with the editor window and the handle.
#include <windows.h>
#include <stdint.h>

#include <call_log.h>

namespace {

uint32_t s_lastHandle = 0x5E000000;

}  // namespace

extern "C" {

uint32_t unKdxInitSeq(HWND hwndEditor, void* pMmApiInfo) {
  const uint32_t handle = ++s_lastHandle;
  dbl::CallLine("unKdxInitSeq")
      .num(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hwndEditor)))
      .out(pMmApiInfo)
      .num(handle);
  return handle;
}

void unKdxEndSeq(HWND hwndEditor, uint32_t ulHandle) {
  dbl::CallLine("unKdxEndSeq").num(static_cast<uint64_t>(reinterpret_cast<uintptr_t>(hwndEditor))).num(ulHandle);
}
}
