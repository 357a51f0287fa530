// Play of a real sound file through the system's MCI: the panel's play
// action starts the device and the device's own notification ends the play
// at the end of the object.
#include <windows.h>
#include <mmsystem.h>
#include <stdlib.h>

#include <mm/wave_file.h>

#include "panel_test_support.h"

namespace {

using namespace actest;

class MciPlay : public PanelTest {};

TEST_F(MciPlay, WaveFilePlaysToItsEndOnItsNotification) {
  const std::string path = qrvnmm::writeSilentWave("qrvnacw_play.wav", 600);
  ASSERT_FALSE(path.empty());
  ASSERT_EQ(mciSendStringA(("open \"" + path + "\" type waveaudio alias acwplay").c_str(), nullptr, 0, nullptr), 0u);
  mciSendStringA("set acwplay time format milliseconds", nullptr, 0, nullptr);
  char length[32] = "";
  mciSendStringA("status acwplay length", length, sizeof length, nullptr);
  MmApiBuilder object = shownAudio();
  object.device(static_cast<u16>(mciGetDeviceIDA("acwplay")), "acwplay", static_cast<u32>(atoi(length)));
  ASSERT_NE(object.mci.usDeviceId, 0);
  EXPECT_NEAR(static_cast<double>(object.mci.ulLength), 600.0, 20.0);
  openAndStart(object);
  SendMessageA(GetDlgItem(panelHwnd(), QRVN_ID_PLAY), BM_CLICK, 0, 0);
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_PLAYING));
  const DWORD limit = 30000, start = GetTickCount();
  while (object.mci.ulState != QRVN_ST_AT_END && GetTickCount() - start < limit) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
    pump(1);
  }
  EXPECT_EQ(object.mci.ulState, static_cast<uint32_t>(QRVN_ST_AT_END)) << "no end within " << limit << " ms";
  EXPECT_EQ(object.mci.usNotifyAction, 0);
  EXPECT_EQ(sliderPos(), 110);
  picture("wave_played");
  panel_.reset();
  mciSendStringA("close acwplay", nullptr, 0, nullptr);
  DeleteFileA(path.c_str());
}

}  // namespace
