// What the tests of the edit actions share: a presented object with its
// control panel (the panel fixture), the stand-ins' logs, and the actions
// of the library under test found by name.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <mmsystem.h>
#include <gtest/gtest.h>

#include <control_panel_fixture.h>
#include <mmapi_builders.h>
#include <standin.h>
#include <ui_harness.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace acedit {

// The lines of a stand-in's log that begin with one of the prefixes.
inline std::vector<std::string> linesOf(const std::string& log, const std::vector<std::string>& prefixes) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    for (const std::string& p : prefixes)
      if (line.rfind(p, 0) == 0) {
        out.push_back(line);
        break;
      }
  return out;
}

class EditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    res_ = LoadLibraryA("qrvnars.dll");
    actions_ = LoadLibraryA("QRVNACW.DLL");
    ASSERT_NE(res_, nullptr);
    ASSERT_NE(actions_, nullptr);
    for (qrvnmm::StandIn* s : standIns()) {
      ASSERT_TRUE(s->loaded());
      s->reset();
    }
    // A box that no test's script expects fails the test instead of
    // waiting for an answer.
    unexpected_.reset(new qrvnui::UiScript);
  }
  void TearDown() override {
    panel_.reset();
    unexpected_.reset();
    FreeLibrary(actions_);
    FreeLibrary(res_);
  }
  std::vector<qrvnmm::StandIn*> standIns() { return {&aew_, &amw_, &img_, &aiw_, &abw_}; }

  // The panel of the object; its trackbars run over the arm positions.
  GuiParms* open(qrvnmm::MmApiBuilder& object) {
    object.panel.usSliderDimension = QRVN_SLIDER_ARM_MAX;
    object.panel.usSliderIncrements = QRVN_SLIDER_ARM_MAX;
    panel_.reset(new qrvnmm::ControlPanelFixture(object.info(), owner_.hwnd()));
    for (int id : {1000, 2061}) SendMessageA(GetDlgItem(panel_->hwnd(), id), TBM_SETRANGE, TRUE, MAKELPARAM(0, 110));
    GuiParms* g = panel_->block();
    g->hwnd = panel_->hwnd();
    // The panel is no unexpected window.
    unexpected_.reset();
    unexpected_.reset(new qrvnui::UiScript);
    return g;
  }
  HWND panel() const { return panel_->hwnd(); }

  template <class Fn>
  Fn action(const char* name) {
    Fn fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(actions_, name)));
    EXPECT_NE(fn, nullptr) << name;
    return fn;
  }
  // A command as the panel hands it to an action: the block's control id.
  static GuiParms* command(GuiParms* g, u16 id) {
    g->usMsg = WM_COMMAND;
    g->usControlId = id;
    return g;
  }

  HMODULE res_ = nullptr;
  HMODULE actions_ = nullptr;
  qrvnui::OwnerWindow owner_;
  std::unique_ptr<qrvnmm::ControlPanelFixture> panel_;
  std::unique_ptr<qrvnui::UiScript> unexpected_;
  qrvnmm::StandIn aew_{"QRVNAEW"}, amw_{"QRVNAMW"}, img_{"IMGMAN31"}, aiw_{"QRVNAIW"}, abw_{"QRVNABW"};
};

typedef u16(__cdecl* AcBlockAction)(GuiParms*);
typedef u16(__cdecl* AcBlockFlagAction)(GuiParms*, u32);
typedef u16(__cdecl* AcControlAction)(GuiParms*, u32);
// The system's MCI command-string call, which the test build lets a test
// replace (acTestSetMciSendString; 0 puts the system's back).
typedef MCIERROR(WINAPI* AcMciSend)(LPCSTR, LPSTR, UINT, HWND);
typedef void(__cdecl* AcSetMciSend)(AcMciSend);

}  // namespace acedit
