// The multimedia windows as the tests of their own processing load them:
// the test build of QRVNAPW from a folder where it lies beside a double of
// the multimedia actions (QRVNACW), so that every action a window calls is
// logged by the double (doubles/mmactions). The stand-ins of the outside
// libraries lie in the program folder. The message library qrvnars is
// loaded as the host loads it. Exports are reached by name.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include <doubles.h>
#include <mm/standin.h>
#include <owner_window.h>
#include <test_process.h>

#include <qrvn/mm_records.h>

namespace apwtest {

class ActionsDoubleLibrary {
 public:
  ActionsDoubleLibrary() {
    SetDllDirectoryA(qrvntest::programDir().c_str());
    mri_ = LoadLibraryA("qrvnars.dll");
    if (!mri_) ADD_FAILURE() << "cannot load qrvnars.dll";
    const std::string path = qrvntest::programDir() + "mmwindows_actions_double\\QRVNAPW.DLL";
    module_ = LoadLibraryExA(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!module_) ADD_FAILURE() << "cannot load " << path;
  }
  ~ActionsDoubleLibrary() {
    if (module_) FreeLibrary(module_);
    if (mri_) FreeLibrary(mri_);
  }
  ActionsDoubleLibrary(const ActionsDoubleLibrary&) = delete;
  ActionsDoubleLibrary& operator=(const ActionsDoubleLibrary&) = delete;

  template <class F>
  F named(const char* name) const {
    FARPROC p = module_ ? GetProcAddress(module_, name) : nullptr;
    if (!p) ADD_FAILURE() << "no export " << name;
    return reinterpret_cast<F>(p);
  }

  HWND createControlPanel(MmApiInfo* info, HWND parent) const {
    return named<HWND (*)(MmApiInfo*, HWND)>("apCreateControlPanel")(info, parent);
  }
  HWND lastWindow(int kind) const { return named<HWND (*)(int)>("apTestLastWindow")(kind); }

 private:
  HMODULE mri_ = nullptr;
  HMODULE module_ = nullptr;
};

// The double's log and script.
class ActionsDouble : public qrvntest::DoubleControl {
 public:
  ActionsDouble() : DoubleControl("QRVNACW.DLL") {}
};

// What a test of the control panel stands it in: the library beside the
// double of the actions, the stand-ins of the outside libraries that the
// panel calls, and the host's window that owns it.
class PanelSurroundings {
 protected:
  ActionsDoubleLibrary library_;
  ActionsDouble actions_;
  qrvnmm::StandIn aew_{"QRVNAEW"};
  qrvnmm::StandIn aiw_{"QRVNAIW"};
  qrvnmm::StandIn abw_{"QRVNABW"};
  qrvnui::OwnerWindow owner_;
};

}  // namespace apwtest
