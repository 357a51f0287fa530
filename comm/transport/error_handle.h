// A ZvkSv error handle for the length of one call, and the trace of the
// text of the last failure reported through it.
#pragma once
#include "qrvn/trace.h"
#include "zvksv.h"

class ErrorHandle {
 public:
  ErrorHandle() { ok_ = zvkSV_CreateErrorHandle(&h_) == ZVKSV_OK; }
  ~ErrorHandle() { release(); }
  ErrorHandle(const ErrorHandle&) = delete;
  ErrorHandle& operator=(const ErrorHandle&) = delete;
  bool ok() const { return ok_; }
  uint32_t get() const { return h_; }
  void release() {
    if (ok_) zvkSV_DeleteErrorHandle(h_);
    ok_ = false;
  }
  void traceText(const qrvn::TraceScope& fn, int32_t point) const {
    char text[256] = "";
    if (ok_) zvkSV_GetErrorText(h_, text, sizeof text);
    fn.text(point, text);
  }

 private:
  uint32_t h_ = 0;
  bool ok_ = false;
};
