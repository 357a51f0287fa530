/*
 * Finds or makes the GuiParms block of a window, then runs each message through the shared
 * lifecycle and on to the processing function of its kind. Class windows and dialogs differ in
 * where the block is stored, in when the window is remembered and in what happens without a block.
 */
#include "window_procedure.h"

#include <qrvn/gui_dispatch.h>

#include "runtime.h"
#include "window_hold.h"

bool g_apFailBlocks = false;

namespace {

const char kBuilderFontProp[] = "QrvnBuilderFont";

// A block that exists is returned even while g_apFailBlocks is set; only making a new one is
// prevented.
GuiParms* attachBlock(HWND hwnd, int index) {
  GuiParms* g = qrvnGuiParmsOf(hwnd, index);
  if (g || g_apFailBlocks) return g;
  g = apNewBlock();
  if (g) SetWindowLongPtrA(hwnd, index, reinterpret_cast<LONG_PTR>(g));
  return g;
}

// The lifecycle that every kind shares, around its processing. For
// WM_GUIDESTROY handled here, true with *pResult.
bool lifecycle(GuiParms* g, const ApKindRules& rules, bool bDialog, LRESULT* pResult) {
  switch (g->usMsg) {
    case WM_CREATE:
      // Dialogs are remembered at WM_INITDIALOG instead.
      if (!bDialog) apRemember(rules.kind, g->hwnd);
      break;
    case WM_INITDIALOG:
      g->ulCreateParm = static_cast<uptr>(g->lParam);
      apRemember(rules.kind, g->hwnd);
      break;
    case WM_DESTROY:
      if (rules.bForgetOnDestroy) apForget(rules.kind, g->hwnd);
      break;
    case WM_GUIDESTROY:
      if (rules.bDestroyOnGuiDestroy) {
        // Destruction sends WM_DESTROY and WM_NCDESTROY through the procedure before this returns,
        // so the block may be gone and is not read afterwards.
        DestroyWindow(g->hwnd);
        *pResult = 0;
        return true;
      }
      break;
  }
  return false;
}

}  // namespace

LRESULT apDefault(const GuiParms* g) { return GuiDefWindowProc(g->hwnd, g->usMsg, g->wParamFull, g->lParam); }

LRESULT apClassWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const ApKindRules& rules,
                          ApProcess process) {
  if (!attachBlock(hwnd, QRVN_GUI_PARMS_INDEX)) return GuiDefWindowProc(hwnd, msg, wParam, lParam);
  return qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_INDEX, [&](GuiParms* g) -> LRESULT {
    LRESULT result = 0;
    if (lifecycle(g, rules, false, &result)) return result;
    return process(g);
  });
}

LRESULT apDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const ApKindRules& rules,
                     ApProcess process) {
  if (!attachBlock(hwnd, QRVN_GUI_PARMS_DLG_INDEX)) return FALSE;
  return qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_DLG_INDEX, [&](GuiParms* g) -> LRESULT {
    LRESULT result = 0;
    if (lifecycle(g, rules, true, &result)) return result;
    // Once this returns, only hwnd and msg are used, not g.
    result = process(g);
    // The processing may have given the block up already.
    if (msg == WM_NCDESTROY) apFreeBlock(hwnd, QRVN_GUI_PARMS_DLG_INDEX);
    return result;
  });
}

GuiParms* apOwnBlockOf(HWND hwnd) {
  // A handle whose window has ended is turned away before its slots are read.
  GuiParms* g = hwnd && IsWindow(hwnd) ? qrvnGuiParmsOfWindow(hwnd) : nullptr;
  return apBlocks().holds(g) ? g : nullptr;
}

void apSetBuilderFont(HWND hwnd, HFONT hFont) { SetPropA(hwnd, kBuilderFontProp, hFont); }

void apFreeBlock(HWND hwnd, int index) {
  // The font that the builder made goes with the window; one that someone
  // else sent with WM_SETFONT is theirs to delete.
  if (HANDLE owned = RemovePropA(hwnd, kBuilderFontProp)) DeleteObject(owned);
  GuiParms* g = qrvnGuiParmsOf(hwnd, index);
  if (!g) return;
  // The slot is cleared before the release, so no later message finds the old pointer and a second
  // call returns early.
  SetWindowLongPtrA(hwnd, index, 0);
  apReleaseBlock(g);
}
