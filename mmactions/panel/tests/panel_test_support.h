// What the tests of the control panel's actions share: the stand-ins the
// actions call, reset for each test; an object on a modelled device with
// its panel (the panel fixture); the actions reached by name (the test
// build exports the internal ones too).
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <gtest/gtest.h>

#include <control_panel_fixture.h>
#include <mmapi_builders.h>
#include <standin.h>
#include <ui_harness.h>

#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include <string.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace actest {

using qrvnmm::ControlPanelFixture;
using qrvnmm::MmApiBuilder;
using qrvnmm::StandIn;

typedef uint16_t (*BlockAction)(GuiParms*);

class PanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resources_ = LoadLibraryA("qrvnars.dll");
    ASSERT_NE(resources_, nullptr);
    for (StandIn* s : {&aew, &amw, &abw, &aiw}) {
      ASSERT_TRUE(s->loaded());
      s->reset();
    }
    amwResetDevices();
    aiResetHost();
    aiSetWorkDirectory(nullptr);
    acw_ = LoadLibraryA("QRVNACW.DLL");
    ASSERT_NE(acw_, nullptr);
  }
  void TearDown() override {
    panel_.reset();
    amwResetDevices();
    aiResetHost();
    SetEnvironmentVariableA("QRVN_ERRPT_PASS", nullptr);
    if (acw_) FreeLibrary(acw_);
    FreeLibrary(resources_);
  }

  // An export of the actions by name or ordinal.
  template <class F>
  F action(const char* name) const {
    F f = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(acw_, name)));
    EXPECT_NE(f, nullptr) << "QRVNACW has no " << (reinterpret_cast<uptr>(name) < 0x10000 ? "ordinal" : name);
    return f;
  }
  template <class F>
  F ordinal(int n) const {
    return action<F>(MAKEINTRESOURCEA(n));
  }

  // The object's device in the model (time format 0), then its panel,
  // initialised as the multimedia windows start it.
  void definePlayableDevice(MmApiBuilder& object, u16 id, u32 lengthMs, u32 fps = 30) {
    AmwDeviceModel model = {};
    model.usType = object.mci.usDeviceType;
    strcpy(model.szAlias, "dev1");
    model.ulLengthMs = lengthMs;
    model.ulFramesPerSecond = fps;
    amwDefineDevice(id, &model);
    object.device(id, "dev1", lengthMs);
  }
  ControlPanelFixture& open(MmApiBuilder& object) {
    answers_.ulCapabilities = object.mci.ulCapabilities;
    aeRegisterHostAnswers(object.info(), &answers_);
    panel_.reset(new ControlPanelFixture(object.info(), owner_.hwnd(), panelKind_));
    EXPECT_NE(panel_->hwnd(), nullptr);
    // Actions called outside a message of the panel work on its window.
    if (GuiParms* g = panel_->block()) g->hwnd = panel_->hwnd();
    return *panel_;
  }
  ControlPanelFixture& openAndStart(MmApiBuilder& object, unsigned expectedRc = 0) {
    ControlPanelFixture& p = open(object);
    EXPECT_EQ(p.start(), expectedRc);
    return p;
  }
  GuiParms* block() const { return panel_->block(); }
  HWND panelHwnd() const { return panel_->hwnd(); }
  int sliderPos(int id = QRVN_ID_POSITION_SLIDER) const {
    return static_cast<int>(SendMessageA(GetDlgItem(panelHwnd(), id), TBM_GETPOS, 0, 0));
  }

  // The lines of one call in a stand-in's log, without the call's name.
  static std::vector<std::string> calls(const StandIn& s, const std::string& name) {
    std::vector<std::string> out;
    std::istringstream lines(s.log());
    for (std::string line; std::getline(lines, line);) {
      if (line == name) out.push_back("");
      else if (line.compare(0, name.size() + 1, name + " ") == 0) out.push_back(line.substr(name.size() + 1));
    }
    return out;
  }
  static std::string lastCall(const StandIn& s, const std::string& name) {
    std::vector<std::string> c = calls(s, name);
    return c.empty() ? std::string("(none)") : c.back();
  }

  // Lets posted messages and timers of the thread run.
  static void pump(int rounds = 5) {
    MSG m;
    for (int i = 0; i < rounds; ++i) {
      while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageA(&m);
      }
      Sleep(5);
    }
  }
  void picture(const std::string& name) {
    pump();
    qrvnui::saveScreenshot(panelHwnd(), name);
  }

  StandIn aew{"QRVNAEW"};
  StandIn amw{"QRVNAMW"};
  StandIn abw{"QRVNABW"};
  StandIn aiw{"QRVNAIW"};
  AeHostAnswers answers_ = {};  // registered for the object by open()
  qrvnui::OwnerWindow owner_;
  std::unique_ptr<ControlPanelFixture> panel_;
  qrvnmm::PanelKind panelKind_ = qrvnmm::PanelKind::Dialog;  // how open() makes the panel
  HMODULE acw_ = nullptr;
  HMODULE resources_ = nullptr;
};

// The host's release callback: it poisons every record, as a host that
// frees them would, and notes how long the stand-ins' logs were.
struct ReleaseSeen {
  MmApiBuilder* object = nullptr;
  size_t logLengths = 0;
  int calls = 0;
};
inline ReleaseSeen g_release;
// The calls of the stand-ins, by their logs' lengths. The busy pointer is
// the process's and the buttons are drawn for the panel's window, not for
// the object: an action may put the pointer back, and a box that goes away
// may have the buttons drawn again, after the hand-back.
inline size_t standInLogs() {
  size_t n = 0;
  for (const char* name : {"QRVNAEW", "QRVNAMW", "QRVNABW"}) {
    std::istringstream lines(StandIn(name).log());
    for (std::string line; std::getline(lines, line);)
      if (line.rfind("aeBusyPointer", 0) != 0 && line.rfind("aeDrawButton", 0) != 0) n += line.size() + 1;
  }
  return n;
}
inline void poisonOnRelease(MmApiInfo* info) {
  ++g_release.calls;
  MmApiBuilder* o = g_release.object;
  EXPECT_EQ(info, o->info());
  memset(&o->mci, 0xCC, sizeof o->mci);
  memset(&o->object, 0xCC, sizeof o->object);
  memset(&o->panel, 0xCC, sizeof o->panel);
  memset(&o->attributes, 0xCC, sizeof o->attributes);
  memset(info, 0xCC, sizeof *info);
  g_release.logLengths = standInLogs();
}
// The host's release callback of a host that frees the records: the
// builder that holds them is deleted, so that any later use of them is a
// use of freed memory, which the heap checks see.
inline void freeOnRelease(MmApiInfo* info) {
  ++g_release.calls;
  EXPECT_EQ(info, g_release.object->info());
  g_release.logLengths = standInLogs();
  delete g_release.object;
  g_release.object = nullptr;
}
// Whether nothing was written into the records since they were poisoned.
inline bool poisonKept(const MmApiBuilder& o) {
  auto poisoned = [](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      if (static_cast<const unsigned char*>(p)[i] != 0xCC) return false;
    return true;
  };
  return poisoned(&o.mci, sizeof o.mci) && poisoned(&o.object, sizeof o.object) &&
         poisoned(&o.panel, sizeof o.panel) && poisoned(&o.attributes, sizeof o.attributes);
}

// A new, empty folder of this test under the temporary folder.
inline std::string freshFolder(const std::string& name) {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "qrvn_ac_" + name + "_" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// An audio object on a modelled waveaudio device, with the position
// control shown and the position capability.
inline MmApiBuilder shownAudio(u32 caps = QRVN_CAP_POSITION) {
  MmApiBuilder o = MmApiBuilder::audio();
  o.objectId("AUDIO1").localFile("C:\\obj\\a.wav");
  o.panel.ulPositionControl = 1;
  o.panel.usSliderIncrements = 110;
  o.panel.usSliderDimension = 110;
  o.attributes.ulFramesPerSecond = 30;
  o.attributes.ulExistingObject = 1;
  o.attributes.ulRecordMode = QRVN_REC_INSERT;
  o.mci.ulCapabilities = caps;
  return o;
}

}  // namespace actest
