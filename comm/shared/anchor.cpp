// The exported accessors of the anchor and of the start-system name.
#define QRVN_MODULE "anchor"
#include <stdio.h>
#include <string.h>

#include "qrvn/qrvncsw.h"
#include "qrvn/trace.h"
#include "shared_section.h"

namespace {
void traceSystem(const qrvn::TraceScope& fn, const char* name) {
  char line[300];
  _snprintf(line, sizeof line, "System: %s", name);
  line[sizeof line - 1] = 0;
  fn.text(1, line);
}
}  // namespace

extern "C" KDXAnchorCB* GetKDXAnchorCB(void) { return &g_shared.anchor; }

extern "C" void SetStartSystem(const char* pszName) {
  QRVN_FUNCTION("CB", "SetStartSystem");
  // At most 255 characters and the terminator fit in the field.
  char* out = g_shared.szStartSystem;
  size_t n = 0;
  if (pszName)
    while (n < sizeof g_shared.szStartSystem - 1 && pszName[n]) ++n;
  memcpy(out, pszName ? pszName : "", n);
  out[n] = 0;
  traceSystem(fn, out);
}

extern "C" void GetStartSystem(char** ppszBuffer) {
  QRVN_FUNCTION("CB", "GetStartSystem");
  if (!ppszBuffer || !*ppszBuffer) return;
  char* out = *ppszBuffer;
  size_t n = strnlen(g_shared.szStartSystem, sizeof g_shared.szStartSystem - 1);
  memcpy(out, g_shared.szStartSystem, n);
  out[n] = 0;
  traceSystem(fn, out);
}
