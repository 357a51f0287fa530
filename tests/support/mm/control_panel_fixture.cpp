/*
 * Builds a control panel window with its tool palette for tests and passes its messages to the
 * action library, keeping a record of each action asked for. The constructor creates the dialog,
 * and WM_INITDIALOG arrives during that call, so the menu, sliders and palette exist before the
 * parameter block is attached. Later messages run from the panel's or palette's procedure through
 * handle and qrvnGuiDispatch to process, which picks an action for route to call by ordinal. A
 * window property leads from the window back to its fixture. The library's initialize and prepare
 * actions run only when start is called.
 */
#include "control_panel_fixture.h"

#include <commctrl.h>

#include <qrvn/gui_dispatch.h>

#include "dialog_template.h"

namespace qrvnmm {

namespace {

// The order is also the order on the panel: the constructor places the buttons from x 25 in steps
// of 20, so the last one stands at 165.
const WORD kTransport[] = {2015, 2017, 2018, 2025, 2020, 2022, 2023, 2024};

// A button's control id with its place and size in dialog units, relative to the palette.
struct PaletteButton {
  WORD id;
  short x, y, cx, cy;
};
const PaletteButton kPalette[] = {{2135, 0, 4, 18, 14},   {2136, 20, 4, 20, 14},  {2137, 0, 20, 18, 14},
                                  {2138, 20, 18, 18, 14}, {2139, 0, 34, 18, 14},  {2140, 20, 34, 18, 14},
                                  {2141, 0, 52, 18, 14},  {2142, 20, 50, 18, 16}, {2143, 0, 68, 18, 12},
                                  {2179, 40, 2, 18, 14},  {2180, 38, 18, 18, 14}, {2181, 38, 34, 18, 14},
                                  {2182, 38, 52, 18, 14}};

// These functions are found by ordinal at run time, so the compiler cannot check the signatures:
// they have to match what the libraries export.
typedef uint16_t (*AcBlockAction)(GuiParms*);
typedef uint16_t (*AcControlAction)(GuiParms*, uint16_t);
typedef uint16_t (*AcFormatAction)(GuiParms*, uint32_t);
typedef LRESULT (*AeDrawButton)(HWND, WPARAM, LPARAM);
typedef void (*AePalette)(GuiParms*);

ControlPanelFixture* fixtureOf(HWND hwnd) {
  // Going to the root window lets this work from the palette and its buttons as well as from the
  // panel. The result is null before WM_INITDIALOG has set the property and after WM_NCDESTROY has
  // removed it.
  HWND panel = GetAncestor(hwnd, GA_ROOT);
  return reinterpret_cast<ControlPanelFixture*>(GetPropA(panel, "QrvnPanelFixture"));
}

bool isTransport(WORD id) {
  for (WORD t : kTransport)
    if (t == id) return true;
  return false;
}

const char kPanelClass[] = "QrvnFixturePanel";

// The class of the panel as a window of its own class: the dialog's extra
// bytes and the block's slot after them, as the multimedia windows register
// theirs. Global, since the dialog is made with the resource module's handle.
void registerPanelClass(WNDPROC proc) {
  WNDCLASSA wc = {};
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = QRVN_GUI_WINDOW_EXTRA;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uptr>(COLOR_BTNFACE + 1));
  wc.lpszClassName = kPanelClass;
  WNDCLASSA existing;
  // The class outlives a fixture, so a second panel in the same process finds it registered and
  // uses it again.
  if (!GetClassInfoA(wc.hInstance, kPanelClass, &existing)) RegisterClassA(&wc);
}

// The window of its own class handles its messages in its window
// procedure: the dialog procedure that the default handling calls has
// nothing left to do.
INT_PTR CALLBACK nothingLeft(HWND, UINT, WPARAM, LPARAM) { return FALSE; }

// Dialog procedures answer through DWLP_MSGRESULT.
INT_PTR dialogResult(HWND hwnd, LRESULT result) {
  SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

}  // namespace

ControlPanelFixture::ControlPanelFixture(MmApiInfo* info, HWND owner, PanelKind kind) {
  // Registers the toolbar and trackbar classes, which initialise needs while the dialog is being
  // created.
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
  // The position counter under the transport buttons, as in the library's panel.
  panel.add({2007, "static", "", SS_LEFT, 10, 58, 197, 8});
  panel.add({1003, "scrollbar", "", SBS_HORZ, 145, 25, 15, 8});
  // A window of its own class gets its messages in classProc, so the template must name that
  // class, and it must be registered before the dialog is created.
  if (kind == PanelKind::ClassWindow) {
    registerPanelClass(classProc);
    panel.ofClass(kPanelClass);
  }
  // The fixture travels as the creation parameter and arrives as lParam of WM_INITDIALOG. hwnd_ is
  // not set until this call returns, which is why initialise works with the handle it is given.
  hwnd_ = CreateDialogIndirectParamA(resources_, panel.get(), owner, kind == PanelKind::Dialog ? panelProc : nothingLeft,
                                     reinterpret_cast<LPARAM>(this));
  // Without a window the rest of the setup is left out; block and the destructor then work with a
  // null handle.
  if (!hwnd_) return;
  const bool edit = info && info->pControlPanelInfo &&
                    (info->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK) == QRVN_PANEL_EDIT;
  if (GuiParms* g = qrvnGuiParmsAttach(hwnd_, qrvnGuiParmsIndexOf(hwnd_))) {
    g->pMmApiInfo = info;
    g->ulCreateParm = reinterpret_cast<uptr>(info);
  }
  if (info && info->pControlPanelInfo) {
    // palette_ was already set while the dialog was being created, so both handles can be told
    // here.
    info->pControlPanelInfo->hwndPanel = hwnd_;
    info->pControlPanelInfo->hwndToolPalette = palette_;
  }
  if (edit) {
    RECT r;
    GetWindowRect(hwnd_, &r);
    // The palette lies below the panel's controls, so the window grows by 120 pixels to show it.
    // It was created hidden and stays so outside edit mode.
    SetWindowPos(hwnd_, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + 120, SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(palette_, SW_SHOWNA);
  }
  ShowWindow(hwnd_, SW_SHOWNORMAL);
  UpdateWindow(hwnd_);
}

ControlPanelFixture::~ControlPanelFixture() {
  if (IsWindow(hwnd_)) {
    // The menu's handle has to be fetched while the window still exists.
    HMENU menu = GetMenu(hwnd_);
    DestroyWindow(hwnd_);
    if (menu) DestroyMenu(menu);
  }
  // The libraries go last, since the window's messages can call into them as long as it exists.
  for (HMODULE m : {resources_, actions_, services_})
    if (m) FreeLibrary(m);
}

unsigned ControlPanelFixture::start() {
  GuiParms* g = block();
  auto initialize = reinterpret_cast<AcBlockAction>(actionAt(AC_ORD_INITIALIZE));
  auto prepare = reinterpret_cast<AcBlockAction>(actionAt(AC_ORD_PREPARE));
  // 0xFFFF tells that the block or one of the two functions is missing; in that case neither
  // action has run.
  if (!g || !initialize || !prepare) return 0xFFFF;
  unsigned rc = initialize(g);
  // Prepare runs only after initialize returned 0, so the result is the first code that was not 0,
  // or else prepare's own.
  if (rc == 0) rc = prepare(g);
  return rc;
}

GuiParms* ControlPanelFixture::block() const { return qrvnGuiParmsOfWindow(hwnd_); }

void ControlPanelFixture::initialise(HWND hwnd) {
  // The menu takes its room from the client area: the window grows by it.
  if (HMODULE res = GetModuleHandleA("qrvnars.dll")) {
    RECT before;
    GetClientRect(hwnd, &before);
    SetMenu(hwnd, LoadMenuA(res, "CONTROLPANEL"));
    RECT after, frame;
    GetClientRect(hwnd, &after);
    GetWindowRect(hwnd, &frame);
    // If the client area was 300 high and is 280 with the menu, the window grows by 20 and the
    // controls keep their room.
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
    // The sliders are created without WS_VISIBLE, so they exist for GetDlgItem but stay hidden
    // until something shows them.
    HWND t = CreateWindowExA(0, TRACKBAR_CLASSA, "Trackbar Control", WS_CHILD | s.style, 50, s.y, 200, 25, hwnd,
                             reinterpret_cast<HMENU>(static_cast<uptr>(s.id)), nullptr, nullptr);
    // Both sliders start with the range 0 to 10, a page of 4, an empty selection and position 0.
    SendMessageA(t, TBM_SETRANGE, TRUE, MAKELPARAM(0, 10));
    SendMessageA(t, TBM_SETPAGESIZE, 0, 4);
    SendMessageA(t, TBM_SETSEL, TRUE, MAKELPARAM(0, 0));
    SendMessageA(t, TBM_SETPOS, TRUE, 0);
  }
  DialogTemplate palette(WS_CHILD | WS_CLIPSIBLINGS | DS_CONTROL, "", 0, 22, 64, 82);
  for (const PaletteButton& b : kPalette) palette.add({b.id, "button", "", BS_OWNERDRAW, b.x, b.y, b.cx, b.cy});
  palette_ = CreateDialogIndirectParamA(resources_, palette.get(), hwnd, paletteProc, 0);
  // A dialog template carries no id for the dialog itself, so the palette gets its control id here
  // and can then be found from the panel.
  if (palette_) SetWindowLongPtrA(palette_, GWLP_ID, 2134);
  // The services prepare the palette's buttons, as for the library's palette.
  if (void* prepare = services_ ? reinterpret_cast<void*>(GetProcAddress(services_, MAKEINTRESOURCEA(21))) : nullptr) {
    // A block for this one call, with nothing but the palette's handle set; the panel's own block
    // is not attached yet.
    GuiParms g = {};
    g.hwnd = palette_;
    if (palette_) reinterpret_cast<AePalette>(prepare)(&g);
  }
  // The palette lies below the panel's controls.
  RECT r = {0, 66, 0, 0};
  MapDialogRect(hwnd, &r);
  SetWindowPos(palette_, nullptr, 4, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void* ControlPanelFixture::actionAt(int ordinal) const {
  // The ordinal takes the place of a name in GetProcAddress. The result is null when the library
  // was not loaded or has no such export, so callers must check it.
  return actions_ ? reinterpret_cast<void*>(GetProcAddress(actions_, MAKEINTRESOURCEA(ordinal))) : nullptr;
}

void ControlPanelFixture::route(int ordinal, GuiParms* g) {
  // Recorded before the function is looked up, so the route shows even when the library is
  // missing. Each entry holds the ordinal, the message and the control id: a click on button 2015
  // ends in "273 2015", as WM_COMMAND is 273.
  routes_.push_back(std::to_string(ordinal) + " " + std::to_string(g->usMsg) + " " + std::to_string(g->usControlId));
  void* fn = actionAt(ordinal);
  if (!fn) return;
  // The ordinal decides the signature. A new action that takes a second argument needs a branch
  // here, or it would be called through the one-argument type.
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
    // Owner-drawn buttons send 0 for a click and 5 for a double click. Taking both keeps the
    // second of two quick clicks from being lost.
    if (isTransport(id) && (code == 0 || code == 5)) route(AC_ORD_PROCESS_CONTROL, g);
    if ((id == QRVN_ID_MENU_MILLISECONDS || id == QRVN_ID_MENU_FRAMES) && code == 0) route(AC_ORD_CHANGE_TIME_FORMAT, g);
    if (id == QRVN_ID_MENU_SAVE && code == 0) route(AC_ORD_SAVE, g);
    return g->lResult;
  }
  if (msg == WM_HSCROLL) {
    g->usNotifyCode = LOWORD(g->wParamFull);
    // WM_HSCROLL carries the slider's handle but not its id, so the id is read from the window.
    g->usControlId = static_cast<u16>(GetDlgCtrlID(reinterpret_cast<HWND>(g->lParam)));
    g->hwndControl = reinterpret_cast<HWND>(g->lParam);
    // While the thumb is dragged the slider is only tracked; the other scroll codes change the
    // position.
    route(g->usNotifyCode == TB_THUMBTRACK ? AC_ORD_TRACK_SLIDER : AC_ORD_CHANGE_POSITION, g);
    return g->lResult;
  }
  if (msg == WM_DRAWITEM) {
    void* fn = services_ ? reinterpret_cast<void*>(GetProcAddress(services_, MAKEINTRESOURCEA(50))) : nullptr;
    // Without the services library the answer is FALSE and the button stays undrawn.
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
  // A message with its own treatment has to be tested before the WM_USER range below, which takes
  // whatever reaches it.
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
  // Takes what is left of the messages that handle lets through, such as MM_MCINOTIFY, whose
  // number lies below WM_USER.
  route(AC_ORD_PROCESS_MCI, g);
  return g->lResult;
}

// Returns true when the message is finished and *result holds its answer, and false when the
// default handling has to follow. Both panel procedures and the palette's share it.
bool ControlPanelFixture::handle(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (msg == WM_INITDIALOG) {
    auto* self = reinterpret_cast<ControlPanelFixture*>(lParam);
    // The property is set before initialise, since the child windows made there can already send
    // messages that look for the fixture.
    SetPropA(hwnd, "QrvnPanelFixture", self);
    self->initialise(hwnd);
    *result = TRUE;
    return true;
  }
  ControlPanelFixture* self = fixtureOf(hwnd);
  // Windows sends some messages before WM_INITDIALOG; with no fixture known yet, they go to the
  // default handling.
  if (!self) return false;
  // This is the last message a window gets, so the block and the property are released here. The
  // default handling still follows.
  if (msg == WM_NCDESTROY) {
    qrvnGuiParmsFree(hwnd, qrvnGuiParmsIndexOf(hwnd));
    RemovePropA(hwnd, "QrvnPanelFixture");
    return false;
  }
  // Messages the panel leaves alone get the dialog's default handling.
  const bool handled = msg == WM_COMMAND || msg == WM_SYSCOMMAND || msg == WM_HSCROLL || msg == WM_DRAWITEM ||
                       msg == WM_CLOSE || msg == MM_MCINOTIFY || msg == QRVN_MM_MSG_POS_CHANGE || msg == WM_TIMER ||
                       msg >= WM_USER ||
                       (msg == WM_ACTIVATE && LOWORD(wParam) != WA_INACTIVE);
  if (!handled) return false;
  // Left to the default handling, which turns it into WM_CLOSE, and that is routed to the
  // terminate action. Windows uses the low four bits of wParam itself, so they are masked out.
  if (msg == WM_SYSCOMMAND && (wParam & 0xFFF0) == SC_CLOSE) return false;
  *result = qrvnGuiDispatch(hwnd, msg, wParam, lParam, qrvnGuiParmsIndexOf(hwnd),
                            [self](GuiParms* g) { return self->process(g); });
  // The activation goes on to the default handling, which sets the focus.
  return msg != WM_ACTIVATE;
}

INT_PTR CALLBACK ControlPanelFixture::panelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!handle(hwnd, msg, wParam, lParam, &result)) return FALSE;
  // These two return their result directly, while the other handled messages answer through
  // dialogResult.
  if (msg == WM_INITDIALOG || msg == WM_DRAWITEM) return result;
  return dialogResult(hwnd, result);
}

LRESULT CALLBACK ControlPanelFixture::classProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (handle(hwnd, msg, wParam, lParam, &result)) return result;
  // DefDlgProcA gives the window its dialog behaviour and calls nothingLeft as the dialog
  // procedure.
  return DefDlgProcA(hwnd, msg, wParam, lParam);
}

INT_PTR CALLBACK ControlPanelFixture::paletteProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // The palette's buttons are drawn by the panel's services, and its
  // commands are the panel's.
  if (msg != WM_DRAWITEM && msg != WM_COMMAND) return FALSE;
  LRESULT result = 0;
  // The panel's handle is passed on, so dispatch works with the panel's block. The filter above
  // also keeps the palette's own WM_INITDIALOG out of handle, which would take its lParam of 0 for
  // the fixture.
  if (!handle(GetParent(hwnd), msg, wParam, lParam, &result)) return FALSE;
  return msg == WM_DRAWITEM ? result : TRUE;
}

}  // namespace qrvnmm
