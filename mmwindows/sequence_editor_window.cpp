// The sequence editor: a modeless dialog holding the list view of the
// sequence's members, whose menu commands and list notifications go to the
// sequence editor services. The client suite's sequence start and end run
// at its creation and destruction when its library is loaded.
#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include <editor_lifecycle.h>
#include <palette.h>
#include <qrvnabw.h>
#include <record_edit.h>
#include <row_commands.h>
#include <window_exports.h>
#include <zvknl.h>

#include <qrvn/seq_records.h>

#include "help.h"
#include "library_state.h"
#include "qrvnapw.h"
#include "runtime.h"
#include "command_dispatch.h"
#include "window_hold.h"
#include "window_procedure.h"

namespace {

const ApKindRules kSequenceEditor = {AP_SEQUENCE_EDITOR, true, true};

enum {
  kPlaceholder = 2191,
  kHelpIndex = 2210,
  kGeneralHelp = 2211,
  kUsingHelp = 2212,
  kFirstHeading = 6184,
  kColumns = 7,
};

typedef u32(__cdecl* UN_KDX_INIT_SEQ)(HWND hwndEditor, MmApiInfo* pMmApiInfo);
typedef void(__cdecl* UN_KDX_END_SEQ)(HWND hwndEditor, u32 ulSequenceHandle);

// An entry of the client suite's sequence library, when the process has it.
template <class T>
T sequenceEntry(const char* name) {
  HMODULE lib = GetModuleHandleA("zvkunkdx.dll");
  return lib ? reinterpret_cast<T>(reinterpret_cast<void*>(GetProcAddress(lib, name))) : nullptr;
}

HWND listOf(HWND editor) { return GetDlgItem(editor, QRVN_SEQ_LIST_VIEW); }

// Seven columns headed by their strings, each at least its heading's
// width + 20.
void makeColumns(HWND lv) {
  for (int c = 0; c < kColumns; ++c) {
    char heading[50] = {};
    abLoadMRIString(static_cast<u32>(kFirstHeading + c), heading, 31);
    LVCOLUMNA col = {};
    col.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    col.fmt = LVCFMT_LEFT;
    col.cx = 20;
    col.pszText = heading;
    col.iSubItem = c;
    SendMessageA(lv, LVM_INSERTCOLUMNA, static_cast<WPARAM>(c), reinterpret_cast<LPARAM>(&col));
    const int wanted = static_cast<int>(SendMessageA(lv, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(heading))) + 20;
    if (SendMessageA(lv, LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(c), 0) < wanted)
      SendMessageA(lv, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c), MAKELPARAM(wanted, 0));
  }
}

void makeList(HWND editor) {
  RECT c = {};
  GetClientRect(editor, &c);
  HWND lv = CreateWindowExA(0, WC_LISTVIEWA, "", WS_CHILD | WS_VISIBLE | WS_BORDER | LVS_REPORT | LVS_SHOWSELALWAYS,
                            0, 0, c.right, c.bottom, editor, reinterpret_cast<HMENU>(QRVN_SEQ_LIST_VIEW), g_ap.hModule,
                            nullptr);
  if (lv) makeColumns(lv);
}

LRESULT initEditor(GuiParms* g) {
  InitCommonControls();
  g->pMmApiInfo = apCreationInfo(g);
  makeList(g->hwnd);
  const ApHold hold = apHold(g);
  aqInitSeqEditor(g);
  if (!hold.lives()) return 0;
  if (const auto start = sequenceEntry<UN_KDX_INIT_SEQ>("unKdxInitSeq"))
    g->ulSequenceHandle = start(g->hwnd, g->pMmApiInfo);
  return g->lResult;
}

// The record dialog of the first selected row, with the label libraries of
// the language directory.
void editRow(GuiParms* g) {
  HWND lv = listOf(g->hwnd);
  if (SendMessageA(lv, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED) >= 0) {
    char dir[MAX_PATH] = {};
    zvkNL_GetMessageDirectory(0, dir, sizeof dir);
    char ars[MAX_PATH + 16], um[MAX_PATH + 16];
    snprintf(ars, sizeof ars, "%sqrvnars.dll", dir);
    snprintf(um, sizeof um, "%szvkumkdx.dll", dir);
    // The editor may end while the dialog runs, and its block with it.
    const ApHold hold = apHold(g);
    aqReallocatePSZ(g->pMmApiInfo, g->hwnd, lv, ars, um);
    if (!hold.lives()) return;
  }
  aqUpdatePalette(g);
}

LRESULT notifyEditor(GuiParms* g) {
  const auto* nm = reinterpret_cast<const NMHDR*>(g->lParam);
  if (!nm || nm->idFrom != QRVN_SEQ_LIST_VIEW) return 0;
  if (nm->code == static_cast<UINT>(NM_DBLCLK)) editRow(g);
  else if (nm->code == static_cast<UINT>(NM_CLICK)) aqUpdatePalette(g);
  return 0;
}

// A close that comes while the editor's close asks its question is
// refused: the one that asks runs to its end.
void closeEditor(GuiParms* g) {
  if (!qrvn::CloseQuestion::asking(g->hwnd)) aqTermSeqEditor(g);
}

void commandEditor(GuiParms* g) {
  if (g->usNotifyCode != 0) return;
  switch (g->usControlId) {
    case QRVN_SEQ_MENU_SAVE: aqFileSave(g); break;
    case QRVN_SEQ_MENU_EXIT: closeEditor(g); break;
    case QRVN_SEQ_MENU_CUT: aqCopyCutFunc(g, 1); break;
    case QRVN_SEQ_MENU_COPY: aqCopyCutFunc(g, 0); break;
    case QRVN_SEQ_MENU_PASTE: aqPasteFunc(g); break;
    case QRVN_SEQ_MENU_DELETE: aqDeleteFunc(g); break;
    case QRVN_SEQ_MENU_SORT: aqSortRecords(g); break;
    case QRVN_SEQ_MENU_POSITION_SIZE: aqEditPosSize(g); break;
    case QRVN_SEQ_MENU_RENUMBER: aqRenumberRecords(g); break;
    case QRVN_SEQ_MENU_TOOL_PALETTE: aqShowHidePalette(g); break;
    case QRVN_SEQ_MENU_MEMBER_INFO: aqOptionsMemberInfoDlg(g); break;
    case kHelpIndex: OvWinHelp(g->hwnd, g_apHelpFile, HELP_FINDER, 0); break;
    case kGeneralHelp: OvWinHelp(g->hwnd, g_apHelpFile, HELP_CONTEXT, kPlaceholder); break;
    case kUsingHelp: OvWinHelp(apLast(AP_MAIN_WINDOW), g_apHelpFile, HELP_HELPONHELP, 2000); break;
  }
}

LRESULT processSequenceEditor(GuiParms* g) {
  switch (g->usMsg) {
    case WM_INITDIALOG:
      return initEditor(g);
    case WM_SIZE:
      MoveWindow(listOf(g->hwnd), 0, 0, LOWORD(g->lParam), HIWORD(g->lParam), TRUE);
      return 0;
    case WM_PAINT:
      apPaintIconic(g, QRVN_KIND_SEQUENCE);
      return 0;
    case WM_CLOSE:
      closeEditor(g);
      return 0;
    case WM_DESTROY:
      if (const auto end = sequenceEntry<UN_KDX_END_SEQ>("unKdxEndSeq")) end(g->hwnd, g->ulSequenceHandle);
      return 0;
    case WM_NOTIFY:
      return notifyEditor(g);
    case WM_INITMENU:
    case WM_INITMENUPOPUP:
      return aqUpdateMenus(g);
    case WM_COMMAND:
    case WM_SYSCOMMAND: {
      apSplitCommand(g);
      // A command that ran a modal dialog may have seen the editor end
      // (a WM_CLOSE that reached it meanwhile): its block is gone then.
      const ApHold hold = apHold(g);
      commandEditor(g);
      return apResultOf(hold);
    }
    case WM_HSCROLL:
    case WM_VSCROLL:
      return g->lResult;
  }
  return 0;
}

}  // namespace

extern "C" LRESULT CALLBACK fnwpSequenceEditor(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return apDialogProc(hwnd, msg, wParam, lParam, kSequenceEditor, processSequenceEditor);
}
