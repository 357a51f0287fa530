// The tool palette of the editor: shown and hidden by Options > Tool
// Palette, placed at the editor's lower left.
#include <windows.h>

#include "ap_entries.h"
#include "window_exports.h"
#include "library_state.h"
#include "palette.h"

namespace {

bool paletteChecked(HMENU menu) {
  return (GetMenuState(menu, QRVN_SEQ_MENU_TOOL_PALETTE, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void checkPalette(HMENU menu, bool checked) {
  CheckMenuItem(menu, QRVN_SEQ_MENU_TOOL_PALETTE, MF_BYCOMMAND | (checked ? MF_CHECKED : MF_UNCHECKED));
}

// Its left edge at the editor's left, its bottom at the editor's bottom.
void placeAtLowerLeft(HWND palette, HWND editor) {
  RECT e, p;
  if (!GetWindowRect(editor, &e) || !GetWindowRect(palette, &p)) return;
  const int height = p.bottom - p.top + 1;
  SetWindowPos(palette, nullptr, e.left, e.bottom - height, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
}

void openPalette(MmApiInfo* info, MmSequenceEditor* ed) {
  const AqApEntries& ap = aqApEntries();
  if (!ap.apCreateSequencePalette) return;
  checkPalette(ed->hMenu, true);
  HWND palette = ap.apCreateSequencePalette(info, ed->hwndOwner);
  if (!palette) {
    checkPalette(ed->hMenu, false);
    return;
  }
  // The window builder activates every window it builds: the activation
  // goes back to the editor, which keeps the focus.
  SetActiveWindow(ed->hwndEditor);
  // The palette's creation recorded it (aqInitToolPalette).
  ed->hwndPalette = palette;
  aqRefreshPalette(ed);
  placeAtLowerLeft(palette, ed->hwndEditor);
  // Shown without activation, so that the editor keeps the focus.
  if (ap.apShowSequencePalette) ap.apShowSequencePalette(palette, FALSE);
}

}  // namespace

extern "C" {

void aqShowHidePalette(GuiParms* pGuiParms) {
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return;
  if (!paletteChecked(ed->hMenu)) {
    openPalette(pGuiParms->pMmApiInfo, ed);
    return;
  }
  // A palette that was closed only hides: the command brings it back.
  if (ed->hwndPalette && IsWindow(ed->hwndPalette) && !IsWindowVisible(ed->hwndPalette)) {
    aqRefreshPalette(ed);
    if (const AP_SHOW_WINDOW show = aqApEntries().apShowSequencePalette) show(ed->hwndPalette, FALSE);
    return;
  }
  checkPalette(ed->hMenu, false);
  if (ed->hwndPalette) {
    PostMessageA(ed->hwndPalette, WM_GUIDESTROY, 0, 0);
    ed->hwndPalette = nullptr;
  }
}

void aqInitToolPalette(GuiParms* pGuiParms) {
  if (MmSequenceEditor* ed = aqEditorOf(pGuiParms)) ed->hwndPalette = pGuiParms->hwnd;
}
}
