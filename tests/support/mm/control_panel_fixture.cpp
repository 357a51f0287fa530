#include "control_panel_fixture.h"

#include <commctrl.h>

#include <qrvn/gui_dispatch.h>

#include "dialog_template.h"

namespace qrvnmm {

namespace {

const WORD kTransport[] = {2015, 2017, 2018, 2025, 2020, 2022, 2023, 2024};

struct PaletteButton {
  WORD id;
  short x, y, cx, cy;
};
const PaletteButton kPalette[] = {{2135, 0, 4, 18, 14},   {2136, 20, 4, 20, 14},  {2137, 0, 20, 18, 14},
                                  {2138, 20, 18, 18, 14}, {2139, 0, 34, 18, 14},  {2140, 20, 34, 18, 14},
                                  {2141, 0, 52, 18, 14},  {2142, 20, 50, 18, 16}, {2143, 0, 68, 18, 12},
                                  {2179, 40, 2, 18, 14},  {2180, 38, 18, 18, 14}, {2181, 38, 34, 18, 14},
                                  {2182, 38, 52, 18, 14}};

typedef uint16_t (*AcBlockAction)(GuiParms*);
typedef uint16_t (*AcControlAction)(GuiParms*, uint16_t);
typedef uint16_t (*AcFormatAction)(GuiParms*, uint32_t);
typedef LRESULT (*AeDrawButton)(HWND, WPARAM, LPARAM);

ControlPanelFixture* fixtureOf(HWND hwnd) {
  HWND panel = GetAncestor(hwnd, GA_ROOT);
  return reinterpret_cast<ControlPanelFixture*>(GetPropA(panel, "QrvnPanelFixture"));
}

bool isTransport(WORD id) {
  for (WORD t : kTransport)
    if (t == id) return true;
  return false;
}

// Dialog procedures answer through DWLP_MSGRESULT.
INT_PTR dialogResult(HWND hwnd, LRESULT result) {
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace

ControlPanelFixture::ControlPanelFixture(MmApiInfo* info, HWND owner) {
  InitCommonControls();
  resources_ = LoadLibraryA("MMPANELRS.DLL");
  actions_ = LoadLibraryA("QRVNACW.DLL");
  services_ = LoadLibraryA("QRVNAEW.DLL");
  DialogTemplate panel(WS_POPUP | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, "Control Panel", 136,
                       17, 217, 66);
  panel.add({2004, "static", "", 0, 0, 0, 0, 0});
  short x = 25;
  for (WORD id : kTransport) {
    panel.add({id, "button", "", BS_OWNERDRAW | WS_TABSTOP, x, 45, 14, 12});
    x += 20;
  }
  panel.add({2009, "static", "", SS_RIGHT, 135, 5, 72, 10});
  panel.add({1001, "static", "", SS_CENTER, 20, 10, 8, 8});
  panel.add({1002, "static", "", SS_CENTER, 80, 10, 40, 8});
  panel.add({2007, "static", "", SS_LEFT, 20, 30, 110, 8});
  panel.add({1003, "scrollbar", "", SBS_HORZ, 145, 25, 15, 8});
  hwnd_ = CreateDialogIndirectParamA(resources_, panel.get(), owner, panelProc, reinterpret_cast<LPARAM>(this));
  if (!hwnd_) return;
  const bool edit = info && info->pControlPanelInfo &&
                    (info->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK) == QRVN_PANEL_EDIT;
  if (GuiParms* g = qrvnGuiParmsAttach(hwnd_, QRVN_GUI_PARMS_DLG_INDEX)) {
    g->pMmApiInfo = info;
    g->ulCreateParm = reinterpret_cast<uptr>(info);
  }
  if (info && info->pControlPanelInfo) {
    info->pControlPanelInfo->hwndPanel = hwnd_;
    info->pControlPanelInfo->hwndToolPalette = palette_;
  }
  if (edit) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 120, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(palette_, SW_SHOWNA);
  }
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

ControlPanelFixture::~ControlPanelFixture() {
  if (IsWindow(hwnd_)) {
    HMENU menu = GetMenu(hwnd_);
    DestroyWindow(hwnd_);
    if (menu) DestroyMenu(menu);
  }
  for (HMODULE m : {resources_, actions_, services_})
    if (m) FreeLibrary(m);
}

unsigned ControlPanelFixture::start() {
  GuiParms* g = block();
  auto initialize = reinterpret_cast<AcBlockAction>(actionAt(AC_ORD_INITIALIZE));
  auto prepare = reinterpret_cast<AcBlockAction>(actionAt(AC_ORD_PREPARE));
  if (!g || !initialize || !prepare) return 0xFFFF;
  unsigned rc = initialize(g);
  if (rc == 0) rc = prepare(g);
  return rc;
}

GuiParms* ControlPanelFixture::block() const { return qrvnGuiParmsOf(hwnd_, QRVN_GUI_PARMS_DLG_INDEX); }

void ControlPanelFixture::initialise(HWND hwnd) {
  // The menu takes its room from the client area: the window grows by it.
  if (HMODULE res = GetModuleHandleA("qrvnars.dll")) {
    RECT before;
    GetClientRect(hwnd, &before);
    SetMenu(hwnd, LoadMenuA(res, "CONTROLPANEL"));
    RECT after, frame;
    GetClientRect(hwnd, &after);
    GetWindowRect(hwnd, &frame);
    SetWindowPos(hwnd, nullptr, 0, 0, frame.right - frame.left,
                 frame.bottom - frame.top + (before.bottom - after.bottom), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  HWND bar = CreateWindowExA(0, TOOLBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NORESIZE | CCS_NODIVIDER, 0, 0, 0,
                             0, hwnd, reinterpret_cast<HMENU>(static_cast<uptr>(5000)), nullptr, nullptr);
  (void)bar;
  const struct {
    WORD id;
    DWORD style;
    int y;
  } sliders[] = {{1000, TBS_AUTOTICKS | TBS_TOP | TBS_ENABLESELRANGE, 7}, {2061, TBS_ENABLESELRANGE, 40}};
  for (const auto& s : sliders) {
    HWND t = CreateWindowExA(0, TRACKBAR_CLASSA, "Trackbar Control", WS_CHILD | s.style, 50, s.y, 200, 25, hwnd,
                             reinterpret_cast<HMENU>(static_cast<uptr>(s.id)), nullptr, nullptr);
    SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageA(t, TBM_SETPAGESIZE, 0, 4);
    SendMessageA(t, TBM_SETSEL, TRUE, MAKELPARAM(0, 0));
    SendMessageA(t, TBM_SETPOS, TRUE, 0);
  }
  DialogTemplate palette(WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL, "", 0, 22, 64, 82);
  for (const PaletteButton& b : kPalette) palette.add({b.id, "button", "", BS_OWNERDRAW, b.x, b.y, b.cx, b.cy});
  palette_ = CreateDialogIndirectParamA(resources_, palette.get(), hwnd, paletteProc, 0);
  if (palette_) SetWindowLongPtrA(palette_, GWLP_ID, 2134);
  // The palette lies below the panel's controls.
  RECT r = {0, 66, 0, 0};
  MapDialogRect(hwnd, &r);
  SetWindowPos(palette_, nullptr, 4, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void* ControlPanelFixture::actionAt(int ordinal) const {
  return actions_ ? reinterpret_cast<void*>(GetProcAddress(actions_, MAKEINTRESOURCEA(ordinal))) : nullptr;
}

void ControlPanelFixture::route(int ordinal, GuiParms* g) {
  routes_.push_back(std::to_string(ordinal) + " " + std::to_string(g->usMsg) + " " + std::to_string(g->usControlId));
  void* fn = actionAt(ordinal);
  if (!fn) return;
  if (ordinal == AC_ORD_PROCESS_CONTROL) {
    reinterpret_cast<AcControlAction>(fn)(g, g->usControlId);
  } else if (ordinal == AC_ORD_CHANGE_TIME_FORMAT) {
    reinterpret_cast<AcFormatAction>(fn)(g, g->usControlId);
  } else if (ordinal == AC_ORD_SAVE) {
    reinterpret_cast<AcControlAction>(fn)(g, 0);
  } else {
    reinterpret_cast<AcBlockAction>(fn)(g);
  }
}

LRESULT ControlPanelFixture::process(GuiParms* g) {
  const UINT msg = g->usMsg;
  if (msg == WM_COMMAND || msg == WM_SYSCOMMAND) {
    const WORD id = LOWORD(g->wParamFull), code = HIWORD(g->wParamFull);
    g->usControlId = id;
    g->hwndControl = GetDlgItem(g->hwnd, id);
    if (isTransport(id) && (code == 0 || code == 5)) route(AC_ORD_PROCESS_CONTROL, g);
    if ((id == QRVN_ID_MENU_MILLISECONDS || id == QRVN_ID_MENU_FRAMES) && code == 0) route(AC_ORD_CHANGE_TIME_FORMAT, g);
    if (id == QRVN_ID_MENU_SAVE && code == 0) route(AC_ORD_SAVE, g);
    return g->lResult;
  }
  if (msg == WM_HSCROLL) {
    g->usNotifyCode = LOWORD(g->wParamFull);
    g->usControlId = static_cast<u16>(GetDlgCtrlID(reinterpret_cast<HWND>(g->lParam)));
    g->hwndControl = reinterpret_cast<HWND>(g->lParam);
    route(g->usNotifyCode == TB_THUMBTRACK ? AC_ORD_TRACK_SLIDER : AC_ORD_CHANGE_POSITION, g);
    return g->lResult;
  }
  if (msg == WM_DRAWITEM) {
    void* fn = services_ ? reinterpret_cast<void*>(GetProcAddress(services_, MAKEINTRESOURCEA(50))) : nullptr;
    return fn ? reinterpret_cast<AeDrawButton>(fn)(g->hwnd, g->wParamFull, g->lParam) : FALSE;
  }
  if (msg == WM_ACTIVATE && LOWORD(g->wParamFull) != WA_INACTIVE) {
    route(AC_ORD_ACTIVATE, g);
    SetDlgItemTextA(g->hwnd, 2009, "");
    return 0;
  }
  if (msg == WM_CLOSE) {
    route(AC_ORD_TERMINATE, g);
    return g->lResult;
  }
  if (msg == WM_GUIDESTROY) {
    DestroyWindow(g->hwnd);
    return 0;
  }
  if (msg >= WM_USER) {
    route(AC_ORD_DYNAMIC_WINDOWING, g);
    return g->lResult;
  }
  if (msg == WM_TIMER) {
    route(AC_ORD_HANDLE_TIMER, g);
    return g->lResult;
  }
  route(AC_ORD_PROCESS_MCI, g);
  return g->lResult;
}

INT_PTR CALLBACK ControlPanelFixture::panelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<ControlPanelFixture*>(lParam);
    SetPropA(hwnd, "QrvnPanelFixture", self);
    self->initialise(hwnd);
    return TRUE;
  }
  ControlPanelFixture* self = fixtureOf(hwnd);
  if (!self) return FALSE;
  if (msg == WM_NCDESTROY) {
    qrvnGuiParmsFree(hwnd, QRVN_GUI_PARMS_DLG_INDEX);
    RemovePropA(hwnd, "QrvnPanelFixture");
    return FALSE;
  }
  // Messages the panel leaves alone get the dialog's default handling.
  const bool handled = msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_HSCROLL || msg == WM_DRAWITEM ||
                       msg == WM_CLOSE || msg == MM_MCINOTIFY || msg == QRVN_MM_MSG_POS_CHANGE || msg == WM_TIMER ||
                       msg >= WM_USER ||
                       (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE);
  if (!handled) return FALSE;
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return FALSE;
  const LRESULT result = qrvnGuiDispatch(hwnd, msg, wParam, lParam, QRVN_GUI_PARMS_DLG_INDEX,
                                         [self](GuiParms* g) { return self->process(g); });
  if (msg == WM_DRAWITEM) return result;
  if (msg == WM_ACTIVATE) return FALSE;
  return dialogResult(hwnd, result);
}

INT_PTR CALLBACK ControlPanelFixture::paletteProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The palette's buttons are drawn by the panel's services, and its
  // commands are the panel's.
  HWND panel = GetParent(hwnd);
  if (msg == WM_DRAWITEM || msg == WM_COMMAND) return panelProc(panel, msg, wParam, lParam);
  return FALSE;
}

}  // namespace qrvnmm
