// A test's hold on the doubles that a library under test loaded: their logs,
// scripted answers and fixtures (call_log.h, objsvc/fixture.h and
// comm/comm_double.h say what each export does).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <sstream>
#include <string>
#include <vector>

#include "qrvn/layout.h"
#include "qrvn/object_attributes.h"

namespace qrvntest {

class DoubleControl {
 public:
  // The double loaded in this process under that file name.
  explicit DoubleControl(const char* file) : module_(GetModuleHandleA(file)), file_(file) {
    if (!module_) ADD_FAILURE() << file << " is not loaded";
  }

  void reset() const { call<void (*)()>("dbReset")(); }
  // The nth call (from 1; 0: every call) of the function answers rc.
  void script(const char* call, u32 nth, u32 rc) const {
    this->call<void (*)(const char*, u32, u32)>("dbScript")(call, nth, rc);
  }
  std::string log() const { return call<const char* (*)()>("dbLog")(); }
  u32 count(const char* name) const { return call<u32 (*)(const char*)>("dbCallCount")(name); }
  // The logged lines of one function, in order, without its name.
  std::vector<std::string> calls(const std::string& name) const {
    std::vector<std::string> out;
    std::istringstream lines(log());
    for (std::string line; std::getline(lines, line);)
      if (line.compare(0, name.size() + 1, name + " ") == 0) out.push_back(line.substr(name.size() + 1));
    return out;
  }

 protected:
  template <class F>
  F call(const char* name) const {
    FARPROC p = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!p) {
      ADD_FAILURE() << file_ << " has no export " << name;
    }
    return reinterpret_cast<F>(p);
  }

 private:
  HMODULE module_;
  const char* file_;
};

class ObjsvcDouble : public DoubleControl {
 public:
  ObjsvcDouble() : DoubleControl("QRVNOSW.DLL") {}
  void clearObjects() const { call<void (*)()>("odReset")(); }
  void add(const ObjectAttributeRecord& record, const char* parentId) const {
    call<void (*)(const ObjectAttributeRecord*, const char*)>("odAddObject")(&record, parentId);
  }
  void setCriteria(const char* id, const void* bytes, u32 length) const {
    call<void (*)(const char*, const void*, u32)>("odSetCriteria")(id, bytes, length);
  }
  void addKeyMember(const char* keyId, const char* memberId) const {
    call<void (*)(const char*, const char*)>("odAddKeyMember")(keyId, memberId);
  }
  void addSequenceMember(const char* sequenceId, const char* memberId) const {
    call<void (*)(const char*, const char*)>("odAddSequenceMember")(sequenceId, memberId);
  }
  // Every read of the object's attribute answers rc (0: answered again).
  void refuseAttribute(const char* id, u16 attribute, u16 rc) const {
    call<void (*)(const char*, u16, u16)>("odRefuseAttribute")(id, attribute, rc);
  }
  // Counts of the lists told this much too high.
  void overstateCounts(u32 extra) const { call<void (*)(u32)>("odOverstateCounts")(extra); }
};

class CommDouble : public DoubleControl {
 public:
  CommDouble() : DoubleControl("QRVNCSW.DLL") {}
  void resetConversations() const { call<void (*)()>("csReset")(); }
  void setProfile(const char* profile) const { call<void (*)(const char*)>("csSetProfile")(profile); }
  u32 issued() const { return call<u32 (*)()>("csIssuedCount")(); }
};

}  // namespace qrvntest
