// A device that is not modelled goes to the system's MCI: a one-second
// sound file written here opens, reports its length, plays and notifies
// success.
#include <windows.h>
#include <mmsystem.h>
#include <gtest/gtest.h>

#include <mm/wave_file.h>
#include <qrvnamw.h>

#include <string>
#include <vector>

namespace {

TEST(SystemMci, OneSecondWavePlaysToItsEndAndNotifiesSuccess) {
  const std::string path = qrvnmm::writeSilentWave("qrvnamw_second.wav", 1000);
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(mciSendStringA(("open \"" + path + "\" type waveaudio alias qrvnsecond").c_str(), nullptr, 0, nullptr), 0u);
  MciInfo mci = {};
  mci.usDeviceId = static_cast<uint16_t>(mciGetDeviceIDA("qrvnsecond"));
  ASSERT_NE(mci.usDeviceId, 0);

  EXPECT_EQ(amwSetTimeFormat(&mci, nullptr, QRVN_TF_MILLISECONDS), 0);
  uptr length = 0;
  EXPECT_EQ(amwStatus(mci.usDeviceId, AMW_ITEM_LENGTH, 0, nullptr, &length), 0);
  EXPECT_NEAR(static_cast<double>(length), 1000.0, 20.0);

  HWND hwnd = CreateWindowExA(0, "STATIC", "", 0, 0, 0, 10, 10, HWND_MESSAGE, nullptr, nullptr, nullptr);
  ASSERT_EQ(amwPlay(&mci, hwnd, 0xFFFFFFFF, 0), 0);
  // The wait is bounded so that a play that never ends fails the test.
  const DWORD limit = 30000, start = GetTickCount();
  bool done = false;
  WPARAM flag = 0;
  LPARAM device = 0;
  while (!done && GetTickCount() - start < limit) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 200, QS_ALLINPUT);
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      if (m.message == MM_MCINOTIFY && m.hwnd == hwnd) {
        done = true;
        flag = m.wParam;
        device = m.lParam;
      }
      DispatchMessageA(&m);
    }
  }
  ASSERT_TRUE(done) << "no notification within " << limit << " ms";
  EXPECT_EQ(flag, static_cast<WPARAM>(MCI_NOTIFY_SUCCESSFUL));
  EXPECT_EQ(device, static_cast<LPARAM>(mci.usDeviceId));
  mciSendStringA("close qrvnsecond", nullptr, 0, nullptr);
  DestroyWindow(hwnd);
  DeleteFileA(path.c_str());
}

}  // namespace
