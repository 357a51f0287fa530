// The control panel's layout with its tool palette: the palette's buttons
// stand in an even grid; a shown palette sits below the transport buttons
// and the status line under them, and the panel grows to hold it; the Tool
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

// The palette's buttons by column, each from the top: begin and end marks
// head the first two columns, crop the third.
const int kPaletteColumns[3][5] = {
    {2135, 2137, 2139, 2141, 2143},
    {2136, 2138, 2140, 2142, 0},
    {2179, 2180, 2181, 2182, 0},
};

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

// The palette's buttons as the palette's template scales them differ a
// little in size and place, so that rows and columns would be ragged and
// edges touch: each button gets the size of the first one and a cell of an
// even grid from the top left corner of the buttons, with a gap between
// cells; the palette grows when the grid needs more room.
void aePrepareToolPalette(GuiParms* pBlock) {
  dbl::loggedCall("aePrepareToolPalette");
  HWND palette = pBlock ? pBlock->hwnd : nullptr;
  HWND first = palette ? GetDlgItem(palette, kPaletteColumns[0][0]) : nullptr;
  if (!first) return;
  const RECT cell = placeOf(palette, first);
  const int cx = cell.right - cell.left, cy = cell.bottom - cell.top;
  const int gap = std::max(2, cy / 8);
  POINT origin = {cell.left, cell.top};
  for (const auto& column : kPaletteColumns)
    for (int id : column)
      if (HWND button = id ? GetDlgItem(palette, id) : nullptr) {
        const RECT r = placeOf(palette, button);
        origin.x = std::min(origin.x, r.left);
        origin.y = std::min(origin.y, r.top);
      }
  int right = 0, bottom = 0;
  for (int col = 0; col < 3; ++col)
    for (int row = 0; row < 5; ++row) {
      HWND button = kPaletteColumns[col][row] ? GetDlgItem(palette, kPaletteColumns[col][row]) : nullptr;
      if (!button) continue;
      const int x = origin.x + col * (cx + gap), y = origin.y + row * (cy + gap);
      SetWindowPos(button, nullptr, x, y, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
      right = std::max(right, x + cx);
      bottom = std::max(bottom, y + cy);
    }
  RECT client;
  GetClientRect(palette, &client);
  if (client.right >= right && client.bottom >= bottom) return;
  RECT frame;
  GetWindowRect(palette, &frame);
  const int wider = std::max(0, right - static_cast<int>(client.right));
  const int higher = std::max(0, bottom - static_cast<int>(client.bottom));
  SetWindowPos(palette, nullptr, 0, 0, frame.right - frame.left + wider, frame.bottom - frame.top + higher,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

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
