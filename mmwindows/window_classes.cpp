#include "window_classes.h"

#include <windows.h>

#include <qrvn/mm_records.h>

#include "library_state.h"
#include "qrvnapw.h"

namespace {

struct ApClassEntry {
  const char* pszName;
  WNDPROC pfnProc;
  int iClassExtra;
  WORD usIconId;
  bool bBlackBrush;  // else the system colour brush value 4
  const char* pszMenu;
};

const ApClassEntry kClasses[] = {
    {"CONTROLPANEL", fnwpCONTROLPANEL, 0, 2004, false, nullptr},
    {"TOOLPAL_WIN", fnwpTOOLPAL_WIN, 4, 2134, false, "TOOLPAL_WIN"},
    {"SequencePalette", fnwpSequencePalette, 4, 2217, true, "SequencePalette"},
    {"CaptureInstructions", fnwpCaptureInstructions, 4, 2674, false, "CaptureInstructions"},
    {"MCI_PRESENT1", fnwpMCI_PRESENT1, 4, 2507, true, "MCI_PRESENT1"},
};

// The black brush of each class that has one: it lives for the process,
// since windows of the class may be made and painted at any time.
HBRUSH s_blackBrush[sizeof kClasses / sizeof kClasses[0]];

}  // namespace

void apRegisterClass(ApClass cls) {
  const ApClassEntry& entry = kClasses[cls];
  WNDCLASSA wc = {};
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = entry.pfnProc;
  wc.cbClsExtra = entry.iClassExtra;
  wc.cbWndExtra = QRVN_GUI_WINDOW_EXTRA;
  wc.hInstance = g_ap.hModule;
  wc.hIcon = LoadIconA(g_ap.hModule, MAKEINTRESOURCEA(entry.usIconId));
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  HBRUSH black = entry.bBlackBrush ? CreateSolidBrush(RGB(0, 0, 0)) : nullptr;
  wc.hbrBackground = black ? black : reinterpret_cast<HBRUSH>(static_cast<uptr>(4));
  wc.lpszMenuName = entry.pszMenu;
  wc.lpszClassName = entry.pszName;
  if (RegisterClassA(&wc)) {
    if (black) s_blackBrush[cls] = black;
  } else if (black) {
    DeleteObject(black);
  }
}
