// A control panel shaped like the multimedia host's: transport buttons
// drawn by the end-user-interface services, the status texts, the position
// and marking trackbars (range 0..10), the tool palette with its buttons,
// and the panel's menu from qrvnars. Its messages are routed as the panel
// routes them, to QRVNACW's exports found by ordinal; each route taken is
// logged, also when the export is not there.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

#include <string>
#include <vector>

namespace qrvnmm {

// How the panel is made: a dialog, with its block in the dialog's user
// slot, or, as the multimedia windows make it, a window of a registered
// class made from the same template, with its block in the class slot.
enum class PanelKind { Dialog, ClassWindow };

class ControlPanelFixture {
 public:
  // The panel of the object, owned by the window; shown. In edit mode
  // (mode 2) the tool palette shows too.
  explicit ControlPanelFixture(MmApiInfo* info, HWND owner = nullptr, PanelKind kind = PanelKind::Dialog);
  ~ControlPanelFixture();
  ControlPanelFixture(const ControlPanelFixture&) = delete;
  ControlPanelFixture& operator=(const ControlPanelFixture&) = delete;

  HWND hwnd() const { return hwnd_; }
  HWND palette() const { return palette_; }
  GuiParms* block() const;
  // The panel's start-up as the multimedia windows run it: initialisation,
  // then, when that succeeded, the preparation; the code of the first that
  // failed (0xFFFF when an export is missing).
  unsigned start();
  // "<ordinal> <message> <control id>" per route, in order.
  const std::vector<std::string>& routes() const { return routes_; }

 private:
  // The panel's handling of a message of its window; false for one that it
  // leaves to the dialog's default handling.
  static bool handle(HWND, UINT, WPARAM, LPARAM, LRESULT* result);
  static INT_PTR CALLBACK panelProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK classProc(HWND, UINT, WPARAM, LPARAM);
  static INT_PTR CALLBACK paletteProc(HWND, UINT, WPARAM, LPARAM);
  LRESULT process(GuiParms* g);
  // The action of this ordinal, else nullptr.
  void* actionAt(int ordinal) const;
  void route(int ordinal, GuiParms* g);
  void initialise(HWND hwnd);

  HMODULE resources_ = nullptr;
  HMODULE actions_ = nullptr;
  HMODULE services_ = nullptr;
  HWND hwnd_ = nullptr;
  HWND palette_ = nullptr;
  std::vector<std::string> routes_;
};

// Ordinals of QRVNACW's exports that the panel calls.
enum AcOrdinals {
  AC_ORD_PREPARE = 1,
  AC_ORD_CHANGE_TIME_FORMAT = 9,
  AC_ORD_HANDLE_TIMER = 11,
  AC_ORD_INITIALIZE = 13,
  AC_ORD_SAVE = 15,
  AC_ORD_PROCESS_CONTROL = 61,
  AC_ORD_PROCESS_MCI = 62,
  AC_ORD_CHANGE_POSITION = 63,
  AC_ORD_TRACK_SLIDER = 64,
  AC_ORD_ACTIVATE = 65,
  AC_ORD_TERMINATE = 66,
  AC_ORD_DYNAMIC_WINDOWING = 67,
};

}  // namespace qrvnmm
