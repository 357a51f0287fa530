// A stand-in of an outside library as a test sees it: the log of its calls
// and the codes a test scripts (the <name>_dbReset, _dbScript, _dbLog and
// _dbCallCount exports of a stand-in with a call log), reached through the
// library's name, so that several stand-ins can be used in one test.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <string>

namespace qrvnmm {

class StandIn {
 public:
  // name: the library's file name without ".DLL".
  explicit StandIn(const std::string& name) : name_(name), module_(LoadLibraryA((name + ".DLL").c_str())) {
    reset_ = reinterpret_cast<void (*)()>(proc("dbReset"));
    script_ = reinterpret_cast<void (*)(const char*, uint32_t, uint32_t)>(proc("dbScript"));
    log_ = reinterpret_cast<const char* (*)()>(proc("dbLog"));
    count_ = reinterpret_cast<uint32_t (*)(const char*)>(proc("dbCallCount"));
  }
  ~StandIn() {
    if (module_) FreeLibrary(module_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  bool loaded() const { return module_ && reset_ && script_ && log_ && count_; }
  void reset() const { reset_(); }
  // The nth call (from 1; 0: every call) of the entry answers rc.
  void script(const char* call, uint32_t nth, uint32_t rc) const { script_(call, nth, rc); }
  std::string log() const { return log_(); }
  uint32_t calls(const char* call) const { return count_(call); }
  HMODULE module() const { return module_; }

 private:
  void* proc(const char* name) const {
    return module_ ? reinterpret_cast<void*>(GetProcAddress(module_, (name_ + "_" + name).c_str())) : nullptr;
  }
  std::string name_;
  HMODULE module_;
  void (*reset_)() = nullptr;
  void (*script_)(const char*, uint32_t, uint32_t) = nullptr;
  const char* (*log_)() = nullptr;
  uint32_t (*count_)(const char*) = nullptr;
};

}  // namespace qrvnmm
