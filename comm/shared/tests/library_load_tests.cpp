// Loading the library: unload and reload in one process, and the install
// path that names the request processor. This program does not load the
// library itself; it runs probes that do.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "test_process.h"

namespace {

// Checks how the library behaves when it is loaded, unloaded and loaded again, and what it loads
// according to the InstallPath registry value. The probe does the work in a process of its own;
// the tests read its printed lines and, for the install path, the trace picked out by its process
// id. The fixture keeps the machine-wide value and puts it back afterwards.
const char kKey[] = "SOFTWARE\\Kestrom\\Tolvane\\CurrentVersion";

std::string installPath() {
  char buf[300] = {};
  // One byte less than the zeroed buffer, so the text ends in a zero even if the stored value has
  // none; a missing value comes back as an empty string.
  DWORD size = sizeof buf - 1;
  HKEY k;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, KEY_READ, &k) == ERROR_SUCCESS) {
    RegQueryValueExA(k, "InstallPath", nullptr, nullptr, reinterpret_cast<BYTE*>(buf), &size);
    RegCloseKey(k);
  }
  return buf;
}

// Null deletes the value, which is how the case of the missing path is made.
void setInstallPath(const std::string* value) {
  HKEY k;
  ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_LOCAL_MACHINE, kKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k,
                                           nullptr));
  if (value)
    RegSetValueExA(k, "InstallPath", 0, REG_SZ, reinterpret_cast<const BYTE*>(value->c_str()),
                   static_cast<DWORD>(value->size() + 1));
  else
    RegDeleteValueA(k, "InstallPath");
  RegCloseKey(k);
}

DWORD pidOf(const std::string& out) {
  size_t p = out.find("pid ");
  return p == std::string::npos ? 0 : strtoul(out.c_str() + p + 4, nullptr, 10);
}

// The id of the n-th block that a probe made ("sys 0 <id>").
std::string systemId(const std::string& out, int n) {
  size_t p = 0;
  for (int i = 0; i <= n; ++i) {
    // Only systems made with return code 0 match, so a failed one is not counted. From the second
    // round on the search starts behind the last hit: n = 1 gives the second id.
    p = out.find("sys 0 ", i == 0 ? 0 : p + 1);
    if (p == std::string::npos) return "?";
  }
  return out.substr(p + 6, 3);
}

class InstallPathTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = installPath(); }
  // Also runs after a failed ASSERT, so the path a test has set does not outlive it.
  void TearDown() override { setInstallPath(&saved_); }
  std::string saved_;
};

TEST(LibraryLoad, ReloadInTheOnlyProcessKeepsWorking) {
  auto r = qrvntest::runProgram("comm_probe.exe", "load addsys A free load fatal addsys B anchor");
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(0u, r.exitCode) << r.output;
  size_t loads = 0;
  for (size_t p = 0; (p = r.output.find("load ok", p)) != std::string::npos; ++p) ++loads;
  EXPECT_EQ(2u, loads) << r.output;
  EXPECT_NE(std::string::npos, r.output.find("fatal 0")) << r.output;
  // 4 is what cbInitJRVSysStruct returns when the heap has no block to give.
  EXPECT_EQ(std::string::npos, r.output.find("sys 4")) << r.output;
  EXPECT_NE(std::string::npos, r.output.find(" 23000000 ")) << r.output;
}

TEST(LibraryLoad, ReloadBesideAnotherProcessSeesTheSameAnchor) {
  // Held until the end of the test, so the library stays loaded here while the first probe unloads
  // it and both probes exit.
  HMODULE lib = LoadLibraryA("QRVNCSW.DLL");
  ASSERT_NE(nullptr, lib);
  auto* getAnchor = reinterpret_cast<void* (*)()>(GetProcAddress(lib, "GetKDXAnchorCB"));
  ASSERT_NE(nullptr, getAnchor);

  auto r = qrvntest::runProgram("comm_probe.exe", "load addsys R1 anchor free load anchor fatal addsys R2");
  ASSERT_FALSE(r.timedOut);
  // Both anchor lines name the same heap and the block made before the
  // reload is still the head of the list after it.
  size_t a1 = r.output.find("anchor "), a2 = r.output.find("anchor ", a1 + 1);
  ASSERT_NE(std::string::npos, a2) << r.output;
  std::string line1 = r.output.substr(a1, r.output.find('\n', a1) - a1);
  std::string line2 = r.output.substr(a2, r.output.find('\n', a2) - a2);
  // No system is added between the two lines, so the next id, the heap base and the list head must
  // all be equal.
  EXPECT_EQ(line1, line2);
  EXPECT_NE(std::string::npos, r.output.find("fatal 0"));
  std::string id1 = systemId(r.output, 0), id2 = systemId(r.output, 1);
  EXPECT_NE("?", id1) << r.output;
  EXPECT_NE("?", id2) << r.output;
  EXPECT_NE(id1, id2);

  auto other = qrvntest::runProgram("comm_probe.exe", "load fatal addsys OTHER");
  EXPECT_NE(std::string::npos, other.output.find("fatal 0")) << other.output;
  std::string id3 = systemId(other.output, 0);
  EXPECT_NE("?", id3) << other.output;
  EXPECT_NE(id3, id1);
  EXPECT_NE(id3, id2);
  FreeLibrary(lib);
}

TEST_F(InstallPathTest, RequestProcessorLoadedFromTheInstallPath) {
  auto r = qrvntest::runProgram("comm_probe.exe", "load pid");
  EXPECT_NE(std::string::npos, r.output.find("load ok"));
  std::string trace = qrvntest::traceOfProcess(pidOf(r.output));
  EXPECT_NE(std::string::npos, trace.find("QRVNCTW.DLL Loaded")) << trace;
  EXPECT_NE(std::string::npos, trace.find("PwsRRP Loaded")) << trace;
}

TEST_F(InstallPathTest, MissingOrTooLongInstallPathLoadsNothing) {
  // 93 characters with the drive prefix, which is more than the library takes as an install path.
  const std::string tooLong = "C:\\" + std::string(90, 'x');
  const std::string* cases[] = {nullptr, &tooLong};
  for (const std::string* value : cases) {
    setInstallPath(value);
    auto r = qrvntest::runProgram("comm_probe.exe", "load pid fatal");
    // The library itself still loads and reports no fatal error; only the two modules named in the
    // trace are left out.
    EXPECT_NE(std::string::npos, r.output.find("load ok")) << r.output;
    EXPECT_NE(std::string::npos, r.output.find("fatal 0")) << r.output;
    std::string trace = qrvntest::traceOfProcess(pidOf(r.output));
    EXPECT_NE(std::string::npos, trace.find("QRVNCTW.DLL NOT Loaded")) << trace;
    EXPECT_NE(std::string::npos, trace.find("PwsRRP NOT Loaded")) << trace;
  }
}

}  // namespace
