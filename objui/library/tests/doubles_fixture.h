// Tests of the exports against the test doubles: the library loaded from
// the doubles' folder, the doubles emptied, the host's module and an owner
// window, and a script that fails the test on any window it does not
// expect.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string.h>

#include <string>

#include "doubles/doubles.h"
#include "mdw_library.h"
#include "test_declarations.h"
#include "ui/ui_harness.h"

namespace mdwtest {

inline ObjectAttributeRecord record(const char* id, const char* name, const char* type) {
  ObjectAttributeRecord r = {};
  memcpy(r.szObjectId, id, strnlen(id, sizeof r.szObjectId - 1));
  memcpy(r.szName, name, strnlen(name, sizeof r.szName - 1));
  memcpy(r.szType, type, 9);
  strcpy(r.szShadowFlag, "0");
  memset(r.szShadowTargetId, ' ', 20);
  r.ulMask = 0x7F;
  return r;
}

// An id of 20 characters: the prefix, then the number.
inline std::string numberedId(const char* prefix, unsigned n) {
  char id[32];
  snprintf(id, sizeof id, "%s%0*u", prefix, static_cast<int>(20 - strlen(prefix)), n);
  return id;
}

constexpr const char* kRootId = "QRVNROOT000000000001";

struct DoublesTest : ::testing::Test {
  MdwLibrary mdw{MDW_DOUBLES_FOLDER};
  qrvntest::ObjsvcDouble objsvc;
  qrvntest::CommDouble comm;
  HMODULE host = LoadLibraryA((qrvntest::programDir() + "OMHOSTRS.DLL").c_str());
  qrvnui::OwnerWindow owner{"Object management host"};
  qrvnui::UiScript script;

  void SetUp() override {
    ASSERT_TRUE(mdw.loaded());
    ASSERT_NE(nullptr, host);
    objsvc.reset();
    objsvc.clearObjects();
    comm.reset();
    comm.resetConversations();
    MDW_FN(mdw, mtSetLibraryState)(host, 7, "Host", 1);
    objsvc.add(record(kRootId, "Library", "UGC     "), nullptr);
  }
  ~DoublesTest() override { FreeLibrary(host); }
};

}  // namespace mdwtest
