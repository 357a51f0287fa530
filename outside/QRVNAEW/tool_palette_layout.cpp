// The control panel's layout with its tool palette: a shown palette sits
// below the transport buttons and the status line under them, and the
// panel grows to hold it; the Tool
// Palette command shows a hidden palette and hides a shown one, with the
// menu item's check mark.
#include <windows.h>

#include <algorithm>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

const int kToolPalette = 2134;
const int kFirstTransportButton = 2015;
const int kStatusLine = 2007;
const int kToolPaletteItem = 2113;
const int kMargin = 4;

bool shown(HWND hwnd) { return hwnd && (GetWindowLongPtrA(hwnd, GWL_STYLE) & WS_VISIBLE); }

// The control's rectangle in the panel's client area.
RECT placeOf(HWND panel, HWND control) {
  RECT r;
  GetWindowRect(control, &r);
  MapWindowPoints(nullptr, panel, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

extern "C" {

void aeLayoutPanel(GuiParms* pBlock) {
  dbl::loggedCall("aeLayoutPanel");
  // The panel's own sizing below comes back here: it is laid out once.
  static bool s_bLayingOut = false;
  if (s_bLayingOut) return;
  struct Guard {
    Guard() { s_bLayingOut = true; }
    ~Guard() { s_bLayingOut = false; }
  } guard;
  HWND panel = pBlock ? pBlock->hwnd : nullptr;
  HWND palette = panel ? GetDlgItem(panel, kToolPalette) : nullptr;
  HWND button = panel ? GetDlgItem(panel, kFirstTransportButton) : nullptr;
  if (!shown(palette) || !button || IsIconic(panel)) return;
  const RECT buttons = placeOf(panel, button);
  const RECT now = placeOf(panel, palette);
  // Nothing of the panel may lie over the palette's top row.
  HWND status = GetDlgItem(panel, kStatusLine);
  const LONG above = status ? std::max(buttons.bottom, placeOf(panel, status).bottom) : buttons.bottom;
  const int top = above + kMargin;
  if (now.left != 0 || now.top != top) {
    SetWindowPos(palette, nullptr, 0, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // The panel paints over where the palette was; its buttons draw again.
    RedrawWindow(palette, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  }
  RECT client;
  GetClientRect(panel, &client);
  const int needed = top + (now.bottom - now.top) + kMargin;
  if (client.bottom >= needed) return;
  RECT frame;
  GetWindowRect(panel, &frame);
  SetWindowPos(panel, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top + needed - client.bottom,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void aeToggleToolPalette(GuiParms* pBlock) {
  dbl::loggedCall("aeToggleToolPalette");
  HWND panel = pBlock ? pBlock->hwnd : nullptr;
  HWND palette = panel ? GetDlgItem(panel, kToolPalette) : nullptr;
  if (!palette) return;
  const bool bShow = !shown(palette);
  ShowWindow(palette, bShow ? SW_SHOWNORMAL : SW_HIDE);
  CheckMenuItem(GetMenu(panel), kToolPaletteItem, MF_BYCOMMAND | (bShow ? MF_CHECKED : MF_UNCHECKED));
  if (bShow) aeLayoutPanel(pBlock);
}
}
