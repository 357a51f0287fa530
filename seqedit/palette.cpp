// Menu items and palette buttons.
#include "palette.h"

#include <commctrl.h>

#include <initializer_list>

#include <qrvn/gui_dispatch.h>

#include "library_state.h"
#include "rows.h"

namespace {

// While g_aqClipboardFormat is zero the answer is no, without asking the clipboard.
bool clipboardHoldsRows() { return g_aqClipboardFormat && IsClipboardFormatAvailable(g_aqClipboardFormat); }
bool anySelected(HWND lv) { return SendMessageA(lv, LVM_GETSELECTEDCOUNT, 0, 0) > 0; }

void enableItem(HMENU menu, UINT id, bool enabled) {
  EnableMenuItem(menu, id, MF_BYCOMMAND | (enabled ? MF_ENABLED : MF_GRAYED));
}

void enableButton(HWND palette, int id, bool enabled) {
  // A palette without a control of this id is passed over.
  if (HWND button = GetDlgItem(palette, id)) EnableWindow(button, enabled);
}

}  // namespace

// A null editor is accepted, so callers can hand on the result of aqEditorOf or of a failure box
// unchecked.
void aqRefreshPalette(const MmSequenceEditor* ed) {
  if (!ed || !ed->hwndPalette) return;
  const bool selected = anySelected(ed->hwndListView);
  enableButton(ed->hwndPalette, QRVN_SEQ_PALETTE_PASTE, clipboardHoldsRows());
  enableButton(ed->hwndPalette, QRVN_SEQ_PALETTE_CUT, selected);
  enableButton(ed->hwndPalette, QRVN_SEQ_PALETTE_COPY, selected);
  enableButton(ed->hwndPalette, QRVN_SEQ_PALETTE_DELETE, selected);
}

extern "C" {

// Without an editor the items stay as they are, but the default handling still runs; only a null
// block skips it and gives 0.
LRESULT aqUpdateMenus(GuiParms* pGuiParms) {
  if (const MmSequenceEditor* ed = aqEditorOf(pGuiParms)) {
    HMENU menu = ed->hMenu;
    const int rows = aqRowCount(ed->hwndListView);
    const bool selected = anySelected(ed->hwndListView);
    enableItem(menu, QRVN_SEQ_MENU_SAVE, ed->ulModified != 0);
    enableItem(menu, QRVN_SEQ_MENU_PASTE, clipboardHoldsRows());
    enableItem(menu, QRVN_SEQ_MENU_RENUMBER, rows > 0);
    // Sorting needs two rows to compare, while renumbering can already change the number of a
    // single one.
    enableItem(menu, QRVN_SEQ_MENU_SORT, rows >= 2);
    for (UINT id : {QRVN_SEQ_MENU_CUT, QRVN_SEQ_MENU_COPY, QRVN_SEQ_MENU_DELETE, QRVN_SEQ_MENU_POSITION_SIZE,
                    QRVN_SEQ_MENU_MEMBER_INFO})
      enableItem(menu, id, selected);
  }
  return pGuiParms ? qrvnGuiDefault(pGuiParms) : 0;
}

void aqUpdatePalette(GuiParms* pGuiParms) { aqRefreshPalette(aqEditorOf(pGuiParms)); }

// The window handle is not used: the editor comes from the MmApiInfo alone.
void aqUpdatePalette2(MmApiInfo* pMmApiInfo, HWND) { aqRefreshPalette(aqEditorOf(pMmApiInfo)); }
}
