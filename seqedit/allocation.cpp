// The library's own operator new and delete, on the C run time's heap. The
// test build can refuse them, so that every command that allocates can be
// seen to report the lack of memory and to change nothing.
#include <stdlib.h>

#include <new>

#include "test_exports.h"

namespace {
bool s_refused = false;
}  // namespace

void* operator new(size_t size) {
  if (!s_refused)
    if (void* p = malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* operator new[](size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }

extern "C" void aqTestRefuseAllocations(BOOL fRefuse) { s_refused = fRefuse != FALSE; }
