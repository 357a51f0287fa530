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
#include "qrvn/object_files.h"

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
  void setFoundFiles(const std::vector<ResolvedFileEntry>& files) const {
    call<void (*)(const ResolvedFileEntry*, u32)>("odSetFoundFiles")(files.data(), static_cast<u32>(files.size()));
  }
  void addValue(const char* id, u16 attribute, const char* value) const {
    call<void (*)(const char*, u16, const char*)>("odAddValue")(id, attribute, value);
  }
  void setThumbnail(const void* bytes, u32 length) const {
    call<void (*)(const void*, u32)>("odSetThumbnail")(bytes, length);
  }
  void addDevice(const char* name, u32 type, char flag) const {
    call<void (*)(const char*, u32, char)>("odAddDevice")(name, type, flag);
  }
  // Deletions of the object without force are refused with these bits.
  void setDependants(const char* id, u32 bits) const {
    call<void (*)(const char*, u32)>("odSetDependants")(id, bits);
  }
  void addSequenceMember(const char* sequenceId, const char* memberId) const {
    call<void (*)(const char*, const char*)>("odAddSequenceMember")(sequenceId, memberId);
  }
  // Every read of the object's attribute answers rc (0: answered again).
  void refuseAttribute(const char* id, u16 attribute, u16 rc) const {
    call<void (*)(const char*, u16, u16)>("odRefuseAttribute")(id, attribute, rc);
  }
  // What ooRtvObjectAuthority tells of the object: its owner, the
  // authorization list, and the entries added after.
  void setAuthorities(const char* id, const char* owner, const char* authList) const {
    call<void (*)(const char*, const char*, const char*)>("odSetAuthorities")(id, owner, authList);
  }
  void addAuthority(const char* id, const char* user, u16 code) const {
    call<void (*)(const char*, const char*, u16)>("odAddAuthority")(id, user, code);
  }
  // Counts of the lists told this much too high.
  void overstateCounts(u32 extra) const { call<void (*)(u32)>("odOverstateCounts")(extra); }
  // Where the double holds the object: its container's id, and the
  // conversation that made it (0: the test added it).
  struct Place {
    bool held;
    std::string parentId;
    u32 madeOn;
  };
  Place locate(const std::string& id) const {
    char parent[21] = {};
    u32 madeOn = 0;
    const bool held = call<u32 (*)(const char*, char*, u32*)>("odLocate")(id.c_str(), parent, &madeOn) != 0;
    return {held, parent, madeOn};
  }
};

class CommDouble : public DoubleControl {
 public:
  CommDouble() : DoubleControl("QRVNCSW.DLL") {}
  void resetConversations() const { call<void (*)()>("csReset")(); }
  void setProfile(const char* profile) const { call<void (*)(const char*)>("csSetProfile")(profile); }
  u32 issued() const { return call<u32 (*)()>("csIssuedCount")(); }
};

}  // namespace qrvntest
