// What the library keeps for the process: its module, the last window of
// each kind, the last menu item selected, and the dialog-unit factors of the
// last window built. All windows run on the thread that made them, so none
// of it is locked.
#pragma once
#include <windows.h>

#include <qrvn/layout.h>

// The kinds of window whose last one is remembered.
enum ApKind {
  AP_CONTROL_PANEL,
  AP_TOOL_PALETTE,
  AP_SEQUENCE_EDITOR,
  AP_SEQUENCE_PALETTE,
  AP_PRESENTATION_SPACE,
  AP_PRES_SPACE_OBJECT,
  AP_MAIN_WINDOW,  // the capture instructions: the window of the help commands
  AP_SEQUENCE_PRESENTATION,
  AP_CAPTURE_SOURCE,
  AP_CAPTURE_TARGET,
  AP_SELECT_RECORD_MODE,
  AP_GRANULARITY,
  AP_SCALE_IMAGE,
  AP_MEMBER_INFO,
  AP_MCI_PRESENT,
  AP_KIND_COUNT
};

struct ApLibraryState {
  HINSTANCE hModule;
  HWND ahwndLast[AP_KIND_COUNT];
  u16 usLastMenuItem;  // help id of the menu item selected last
  int iScaleX;         // dialog-unit factors: x * iScaleX / 4, y * iScaleY / 8
  int iScaleY;
};

extern ApLibraryState g_ap;

inline void apRemember(ApKind kind, HWND hwnd) { g_ap.ahwndLast[kind] = hwnd; }
inline HWND apLast(ApKind kind) { return g_ap.ahwndLast[kind]; }
// Forgets the window when it is the remembered one of its kind.
inline void apForget(ApKind kind, HWND hwnd) {
  if (g_ap.ahwndLast[kind] == hwnd) g_ap.ahwndLast[kind] = nullptr;
}
