// The layouts of the multimedia records as this build lays them out: the
// header's static_asserts hold them to the host's figures; this probe prints
// a few of them for the log.
#include <gtest/gtest.h>
#include <qrvn/mm_records.h>

#include <stdio.h>

namespace {

TEST(MmRecords, FieldsLandWhereTheHostReadsThem) {
  struct Probe {
    const char* what;
    size_t offset;
    size_t expected;
  };
  const size_t g = QRVN_PTR_GROWTH;
  const Probe probes[] = {
      {"ObjectInfo thumbnail buffer", offsetof(ObjectInfo, pThumbnailBuffer), 564},
      {"ControlPanelInfo stored code", offsetof(ControlPanelInfo, usStoredCode), 60 + 2 * g},
      {"MciInfo usNotifyAction", offsetof(MciInfo, usNotifyAction), 154 + 2 * g},
      {"GuiParms full wParam", offsetof(GuiParms, wParamFull), 154 + 12 * g},
      {"GuiParms help context", offsetof(GuiParms, ulHelpContext), 146 + 11 * g},
  };
  for (const Probe& p : probes) {
    printf("%-30s %u\n", p.what, static_cast<unsigned>(p.offset));
    EXPECT_EQ(p.offset, p.expected) << p.what;
  }
}

TEST(MmRecords, DynamicWindowingFamilyLeavesOut2026And2041) {
  EXPECT_TRUE(qrvnIsDynamicWindowingMessage(2025));
  EXPECT_FALSE(qrvnIsDynamicWindowingMessage(2026));
  EXPECT_FALSE(qrvnIsDynamicWindowingMessage(2041));
  EXPECT_TRUE(qrvnIsDynamicWindowingMessage(2044));
  EXPECT_FALSE(qrvnIsDynamicWindowingMessage(2045));
}

}  // namespace
