// How the request processors answer a request: chosen by program name and
// function id. Without a configured handler, requests of the object program
// "KDX/JRV/RRP/PGM" go to the object service, and every other request is
// echoed: a return with code 0 carrying the request's own data and version.
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

extern const char* const OBJECT_PROGRAM;   // "KDX/JRV/RRP/PGM"

struct HandlerChoice {
  enum Kind { Echo, ReturnCode, ErrorRecord, ObjectService } kind = Echo;
  uint32_t code = 0;   // ReturnCode: the return's code (data echoed); ErrorRecord: the error's code
};

class HandlerTable {
 public:
  // functionId "*" (any) is kept as -1.
  void set(const std::string& program, int64_t functionId, HandlerChoice c);
  HandlerChoice choose(const std::string& program, uint32_t functionId) const;
  void clear();

 private:
  mutable std::mutex lock_;
  std::map<std::pair<std::string, int64_t>, HandlerChoice> table_;
};
