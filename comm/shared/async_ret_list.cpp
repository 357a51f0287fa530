// Asynchronous-return blocks: one per asynchronous request not yet answered.
#define QRVN_MODULE "async_ret_list"
#include "async_ret_list.h"

#include <stdlib.h>
#include <string.h>

#include "qrvn/trace.h"
#include "shared_heap.h"
#include "shared_section.h"
#include "sync.h"

namespace {
KDXAnchorCB& anchor() { return g_shared.anchor; }
}

u16 cbInitAsyncRetStruct(AsyncRetStruct** ppAsync) {
  QRVN_FUNCTION("CB", "cbInitAsyncRetStruct");
  auto* p = static_cast<AsyncRetStruct*>(cbAllocCtrlBlkMem(sizeof(AsyncRetStruct)));
  *ppAsync = p;
  if (!p) {
    if (QRVN_ERRPT("cb", "ALLOC_MEM_FAILURE"))
      fn.text(1, "Control Block allocation from Shared Memory heap failed");
    return fn.ret<u16>(COMM_RC_NO_MEMORY);
  }
  memset(p, 0, sizeof *p);
  p->usPostState = ASYNC_POST_STATE_NEW;
  return fn.ret<u16>(0);
}

void cbAddAsyncRetStruct(AsyncRetStruct* pAsync) {
  MutexLock lock(g_process.hmtxAsyncRetLst);
  pAsync->pNext = anchor().pAsyncRets;
  anchor().pAsyncRets = pAsync;
}

// Look-ups walk the list under its mutex: a block that is given back is
// taken for the next request at once, and a walk must not stand on it
// then.
AsyncRetStruct* cbRetAsyncRetFromRid(const char* pszRID) {
  QRVN_FUNCTION("CB", "cbRetAsyncRetFromRid");
  fn.hex(1, "searched RID", pszRID, 11);
  MutexLock lock(g_process.hmtxAsyncRetLst);
  for (AsyncRetStruct* p = anchor().pAsyncRets; p; p = p->pNext) {
    fn.hex(2, "compared RID", p->achRID, 11);
    if (memcmp(p->achRID, pszRID, 11) == 0) return p;
  }
  return nullptr;
}

AsyncRetStruct* cbRetAsyncRetFromHwnd(HWND hwnd) {
  MutexLock lock(g_process.hmtxAsyncRetLst);
  for (AsyncRetStruct* p = anchor().pAsyncRets; p; p = p->pNext)
    if (p->hwnd == reinterpret_cast<uptr>(hwnd)) return p;
  return nullptr;
}

AsyncRetStruct* cbRetNextAsyncRetFromHwnd(HWND hwnd, AsyncRetStruct* pAsync) {
  MutexLock lock(g_process.hmtxAsyncRetLst);
  if (!pAsync) return anchor().pAsyncRets;
  for (AsyncRetStruct* p = pAsync->pNext; p; p = p->pNext)
    if (p->hwnd == reinterpret_cast<uptr>(hwnd)) return p;
  return nullptr;
}

extern "C" void cbDeleteAsyncRetStruct(AsyncRetStruct* pAsync) {
  QRVN_FUNCTION("CB", "cbDeleteAsyncRetStruct");
  bool found = false;
  {
    MutexLock lock(g_process.hmtxAsyncRetLst);
    AsyncRetStruct** pp = &anchor().pAsyncRets;
    while (*pp && *pp != pAsync) pp = &(*pp)->pNext;
    if (*pp) {
      *pp = pAsync->pNext;
      found = true;
    }
  }
  if (!found) {
    if (QRVN_ERRPT("cb", "NOT_FOUND")) fn.text(1, "Pointer to AsyncRetStruct not found");
    return;
  }
  cbFreeCtrlBlkMem(pAsync, sizeof *pAsync);
}

// The receive loop of the manager allocated the answer's buffer; a block
// whose post failed holds the global block that was to be posted.
void cbReleaseAsyncAnswer(AsyncRetStruct* pAsync) {
  if (pAsync->pData) {
    if (pAsync->usPostState == ASYNC_POST_STATE_FAILED)
      GlobalFree(pAsync->pData);
    else
      free(pAsync->pData);
  }
  pAsync->pData = nullptr;
  pAsync->usPostState = ASYNC_POST_STATE_NEW;
}

void cbResetAsyncRetList(void) {
  QRVN_FUNCTION("CB", "cbResetAsyncRetList");
  MutexLock lock(g_process.hmtxAsyncRetLst);
  AsyncRetStruct* p = anchor().pAsyncRets;
  anchor().pAsyncRets = nullptr;
  AsyncRetStruct* next = nullptr;
  for (; p; p = next) {
    next = p->pNext;  // before the block is given back and taken again
    if (p->ulTotalLen != 0) fn.value(1, "Async Post Msg State", p->usPostState);
    cbReleaseAsyncAnswer(p);
    cbFreeCtrlBlkMem(p, sizeof *p);
  }
}
