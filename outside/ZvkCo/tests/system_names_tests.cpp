// The system-name stand-in over the test prefix's configuration.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>

#include "zvkco.h"

namespace {

// Checks the default system's name and the walk over the configured systems. The registry must
// already hold KDXSYS1 as the default, and KDXSYS1 and KDXSYS2 as the only systems. ExtraSystem
// adds a third one, which has to exist before the list is opened, because opening collects the
// names.
const char* const SYSTEMS = "SOFTWARE\\Kestrom\\Tolvane\\Systems";

// Adds a system key for the test and removes it afterwards.
class ExtraSystem {
 public:
  // With an empty systemName no value is written, and the key's own name counts as the system's.
  ExtraSystem(const std::string& keyName, const std::string& systemName) : key_(keyName) {
    HKEY k;
    RegCreateKeyExA(HKEY_LOCAL_MACHINE, (std::string(SYSTEMS) + "\\" + keyName).c_str(), 0, nullptr, 0, KEY_WRITE,
                    nullptr, &k, nullptr);
    if (!systemName.empty())
      RegSetValueExA(k, "SystemName", 0, REG_SZ, reinterpret_cast<const BYTE*>(systemName.c_str()),
                     static_cast<DWORD>(systemName.size() + 1));
    RegCloseKey(k);
  }
  // Runs also when a failed ASSERT leaves the test early, so the extra key does not reach the next
  // test.
  ~ExtraSystem() { RegDeleteKeyA(HKEY_LOCAL_MACHINE, (std::string(SYSTEMS) + "\\" + key_).c_str()); }

 private:
  std::string key_;
};

TEST(SystemNames, DefaultSystemAndTooSmallBuffer) {
  char name[265];
  uint32_t needed = 0;
  ASSERT_EQ(0u, zvkCO_GetDefaultSystemName(name, sizeof name, &needed, 0));
  EXPECT_STREQ("KDXSYS1", name);
  // Seven characters and the terminator.
  EXPECT_EQ(8u, needed);
  char small[4];
  EXPECT_EQ(uint32_t(ZVKCO_BUFFER_TOO_SMALL), zvkCO_GetDefaultSystemName(small, sizeof small, &needed, 0));
  EXPECT_EQ(8u, needed);
  EXPECT_EQ(uint32_t(ZVKCO_BAD_ARGUMENT), zvkCO_GetDefaultSystemName(nullptr, 10, &needed, 0));
}

TEST(SystemNames, ListWalksEverySystemOnceThenReportsItsEnd) {
  // The key name decides the place in the walk, so the long name comes third, after KDXSYS2.
  ExtraSystem longOne("KDXSYS3", std::string(260, 'L'));
  uint32_t h = 0;
  ASSERT_EQ(0u, zvkCO_OpenSystemList(&h, 0));
  char name[265];
  uint32_t needed = 0;
  ASSERT_EQ(0u, zvkCO_GetNextSystemName(h, name, sizeof name, &needed));
  EXPECT_STREQ("KDXSYS1", name);
  ASSERT_EQ(0u, zvkCO_GetNextSystemName(h, name, sizeof name, &needed));
  EXPECT_STREQ("KDXSYS2", name);
  // Too small: the size needed, and the name is still the next one.
  char small[256];
  EXPECT_EQ(uint32_t(ZVKCO_BUFFER_TOO_SMALL), zvkCO_GetNextSystemName(h, small, sizeof small, &needed));
  // 260 characters and the terminator: too many for the 256 bytes of small, but within the 265 of
  // name.
  EXPECT_EQ(261u, needed);
  ASSERT_EQ(0u, zvkCO_GetNextSystemName(h, name, sizeof name, &needed));
  EXPECT_EQ(std::string(260, 'L'), name);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(uint32_t(ZVKCO_END_OF_LIST), zvkCO_GetNextSystemName(h, name, sizeof name, &needed));
  EXPECT_EQ(0u, zvkCO_CloseSystemList(h));
  EXPECT_EQ(uint32_t(ZVKCO_BAD_HANDLE), zvkCO_GetNextSystemName(h, name, sizeof name, &needed));
  EXPECT_EQ(uint32_t(ZVKCO_BAD_HANDLE), zvkCO_CloseSystemList(h));
}

}  // namespace
