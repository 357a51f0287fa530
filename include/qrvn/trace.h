// Entry/exit tracing and error points, written once for every function:
//   QRVN_FUNCTION("CB", "cbAddJRVSysStruct");       // traces entry and exit
//   if (failed && QRVN_ERRPT("cb", "ALLOC_ERROR")) return fn.ret(4);
// A source file defines QRVN_MODULE (its module name) before including this.
#pragma once
#include <stdint.h>
#include "qrvnbtw.h"

namespace qrvn {

class TraceScope {
 public:
  TraceScope(const char* comp, const char* function) : comp_(comp), function_(function) {
    btTraceEntry(comp, function);
  }
  ~TraceScope() { btTraceExit(comp_, function_, rc_); }
  TraceScope(const TraceScope&) = delete;
  TraceScope& operator=(const TraceScope&) = delete;

  // Records the result traced at exit and hands it back.
  template <class T>
  T ret(T rc) {
    rc_ = static_cast<uint32_t>(rc);
    return rc;
  }
  void text(int32_t point, const char* t) const { btTraceText(comp_, point, t); }
  void value(int32_t point, const char* t, uint32_t v) const { btTraceValue(comp_, point, t, v); }
  void hex(int32_t point, const char* t, const void* p, uint32_t n) const { btTraceHex(comp_, point, t, p, n); }
  const char* comp() const { return comp_; }

 private:
  const char* comp_;
  const char* function_;
  uint32_t rc_ = 0;
};

// True when the failure is to be handled (the error point says so).
inline bool errorPoint(const char* unit, uint32_t line, const char* tag, const char* module) {
  return btErrorPoint(unit, line, tag, module) != 0;
}

}  // namespace qrvn

#define QRVN_FUNCTION(comp, name) ::qrvn::TraceScope fn(comp, name)
#define QRVN_ERRPT(unit, tag) ::qrvn::errorPoint(unit, __LINE__, tag, QRVN_MODULE)
