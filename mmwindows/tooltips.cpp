/*
 * Gives child controls of a window their tooltips from one table that pairs string ids with
 * control ids. One tooltip window is made for the owner, and each row of the requested range adds
 * a tool to it.
 */
#include "tooltips.h"

#include <commctrl.h>

#include <qrvn/layout.h>

#include "library_state.h"
#include "mri.h"

namespace {

struct TooltipRow {
  u32 ulStringId;
  u32 ulControlId;
};

const TooltipRow kTooltipTable[] = {
    {6425, 2015}, {6426, 2017}, {6427, 2018}, {6428, 2022}, {6013, 2020}, {6429, 2023}, {6430, 2024},
    {6431, 2025}, {6477, 2135}, {6478, 2136}, {6495, 2179}, {6479, 2137}, {6480, 2138}, {6481, 2139},
    {6496, 2180}, {6482, 2140}, {6497, 2181}, {6483, 2141}, {6484, 2142}, {6498, 2182}, {6485, 2143},
};
static_assert(sizeof kTooltipTable / sizeof kTooltipTable[0] == AP_TIPS_PALETTE_LAST + 1, "21 rows");

// Texts of the rows are loaded into at most this many bytes.
const int kTipTextBytes = 30;

}  // namespace

bool apCreateTooltips(HWND hwndOwner, int iFirstRow, int iLastRow) {
  HWND tips = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                              CW_USEDEFAULT, CW_USEDEFAULT, hwndOwner, nullptr, g_ap.hModule, nullptr);
  if (!tips) return false;
  // Both ends are included and must lie within 0 to 20; a first row above the last adds no tools.
  for (int row = iFirstRow; row <= iLastRow; ++row) {
    char text[kTipTextBytes];
    apLoadMriString(kTooltipTable[row].ulStringId, text, sizeof text);
    TOOLINFOA tool = {};
    // The V1 size is accepted by common controls older than version 6 as well.
    tool.cbSize = TTTOOLINFOA_V1_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = hwndOwner;
    tool.uId = reinterpret_cast<UINT_PTR>(GetDlgItem(hwndOwner, static_cast<int>(kTooltipTable[row].ulControlId)));
    tool.hinst = g_ap.hModule;
    // The tooltip control copies the text, so a buffer that lasts one pass is enough.
    tool.lpszText = text;
    SendMessageA(tips, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
  }
  return true;
}
