// Creation of the presentation window: its style from the host's request,
// its class by presentation kind and file type (each class registered on
// first use under the control panel's module), a popup or a child of the
// host's parent window, the edit control of a text, and WM_INITDIALOG with
// the presented object.
#define QRVN_MODULE "presentation_window.cpp"
#include <windows.h>

#include <string.h>

#include <qrvnaew.h>
#include <qrvnaiw.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "device_window_commands.h"
#include "display_windows.h"

namespace {

const char kBlackClass[] = "MMAPIVIDEOWINBLACKCLASS";
const char kMagentaClass[] = "MMAPIVIDEOWINMAGENTACLASS";
const char kDefaultClass[] = "MMAPIDEFAULTPRESENTWINCLASS";

const DWORD kBaseStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;  // 0x00CB0000
const DWORD kEditStyle = 0x503308C4;  // child, visible, both scroll bars, group, tab stop; multi-line, read-only
const int kPresentationClassBytes = 4;
const int kIconResource = 32512;

struct ClassChoice {
  const char* name;
  COLORREF background;
};

// The background colour belongs to the window class, so each colour has a class of its own. The
// device is looked at only for the MCI kind; the other kinds share the white class.
ClassChoice classFor(MmApiInfo* info) {
  if (info->pControlPanelInfo->usPresentationKind == QRVN_PRES_MCI) {
    if (acIsAviDevice(info->pObjectInfo)) return {kBlackClass, RGB(0, 0, 0)};
    return {kMagentaClass, RGB(0xFF, 0, 0xFF)};
  }
  return {kDefaultClass, RGB(0xFF, 0xFF, 0xFF)};
}

// The class under the module, registered when it is not there yet.
bool ensureClass(HINSTANCE hinst, const ClassChoice& choice) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(hinst, choice.name, &wc)) return true;
  wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = acDefPresentationWinProc;
  wc.cbClsExtra = kPresentationClassBytes;
  wc.cbWndExtra = QRVN_GUI_WINDOW_EXTRA;
  wc.hInstance = hinst;
  wc.hIcon = LoadIconA(hinst, MAKEINTRESOURCEA(kIconResource));
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  wc.hbrBackground = CreateSolidBrush(choice.background);
  wc.lpszClassName = choice.name;
  if (RegisterClassA(&wc)) return true;
  // After a successful registration the system owns the brush and frees it with the class; only on
  // failure is it still ours to delete.
  DeleteObject(wc.hbrBackground);
  return false;
}

}  // namespace

// Writes pulStyle only on success. The style has neither WS_CHILD nor WS_POPUP yet:
// acCreatePresentationWindow adds one of them once it knows the parent.
u16 acGetPresentationWindowStyle(MmApiInfo* info, u32* pulStyle) {
  AC_FUNCTION("acGetPresentationWindowStyle");
  if (!info || !info->pRequest || !info->pControlPanelInfo) {
    fn.text(-1, "Can not access API input structure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  // The window flags are the high byte of the request's usStyleFlags and count only in the three
  // modes below. In any other mode flags stays 0, which gives 0x00CB0000 with WS_THICKFRAME, so
  // 0x00CF0000.
  u16 flags = 0;
  switch (info->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK) {
    case QRVN_PANEL_PRESENT:
    case QRVN_PANEL_EDIT:
    case QRVN_PANEL_PRESENT_4:
      flags = static_cast<u16>(info->pRequest->usStyleFlags >> 8);
      break;
  }
  DWORD style = kBaseStyle;
  if (flags & QRVN_STYLE_NO_CAPTION) {
    // The system menu and the buttons sit in the caption, so without one they all go together and
    // just the border added below remains.
    style &= ~kBaseStyle;
  } else {
    if (flags & QRVN_STYLE_NO_SYSMENU) style &= ~static_cast<DWORD>(WS_SYSMENU);
    if (flags & QRVN_STYLE_NO_MINBOX) style &= ~static_cast<DWORD>(WS_MINIMIZEBOX);
    if (flags & QRVN_STYLE_NO_MAXBOX) style &= ~static_cast<DWORD>(WS_MAXIMIZEBOX);
  }
  // WS_CAPTION already contains WS_BORDER, so a thin border adds no bit to a captioned window; it
  // merely leaves out the sizing frame.
  style |= (flags & QRVN_STYLE_THIN_BORDER) ? WS_BORDER : WS_THICKFRAME;
  *pulStyle = style;
  return fn.ret<u16>(0);
}

u16 acCreatePresentationWindow(GuiParms* panel) {
  AC_FUNCTION("acCreatePresentationWindow");
  MmApiInfo* info = panel ? panel->pMmApiInfo : nullptr;
  u32 style = 0;
  // This call also rejects a null info, which a null panel leads to, and a missing
  // pControlPanelInfo, so the lines below use both unchecked.
  if (u16 rc = acGetPresentationWindowStyle(info, &style)) return fn.ret(rc);
  if (!info->pObjectInfo || info->pObjectInfo->usObjectKind == QRVN_KIND_AUDIO) {
    fn.text(-2, "Audio object, no presentation window.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  HWND parent = aeParentWindow(info);
  HWND hwndPanel = info->pControlPanelInfo->hwndPanel;
  HINSTANCE hinst = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(hwndPanel, GWLP_HINSTANCE));
  const ClassChoice choice = classFor(info);
  if (!ensureClass(hinst, choice)) {
    fn.text(-3, "Register presentation window class failure.");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  HWND hwndParent = parent;
  HMENU id = nullptr;
  if (parent) {
    style |= WS_CHILD | WS_CLIPSIBLINGS;
    // For a child window the menu argument of CreateWindowEx is its control id.
    id = reinterpret_cast<HMENU>(static_cast<uptr>(0xFFFF));
  } else {
    style |= WS_POPUP | WS_CLIPSIBLINGS;
    if (info->pControlPanelInfo->usOwnerKind == 2) hwndParent = static_cast<HWND>(aiGetOwnerWindow());
  }
  // Created without WS_VISIBLE and with no size; for a metafile, acInitGraphicPresentWindow asks
  // for the position once the picture's bounds are known.
  HWND hwnd = CreateWindowExA(0, choice.name, "", style, 0, 0, 0, 0, hwndParent, id, hinst, nullptr);
  if (!hwnd) {
    fn.text(-4, "Create presentation window failure.");
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  }
  if (info->pControlPanelInfo->usPresentationKind == QRVN_PRES_TEXT) {
    // The edit control must exist before WM_INITDIALOG is sent, because the text kind's init step
    // is given its id.
    HWND edit = CreateWindowExA(0, "edit", "", kEditStyle, 0, 0, 100, 100, hwnd,
                                reinterpret_cast<HMENU>(static_cast<uptr>(QRVN_ID_TEXT_EDIT)), hinst, nullptr);
    if (!edit) {
      fn.text(-5, "Create text edit control failure.");
      DestroyWindow(hwnd);
      return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
    }
  }
  // Sent, not posted, so the init step has run before this returns. A metafile that fails to load
  // is reported through acStoreCode, while the return value here stays 0.
  SendMessageA(hwnd, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(info));
  return fn.ret<u16>(0);
}

void acDestroyPresentationWindow(MmApiInfo* info, HWND hwnd) {
  AC_FUNCTION("acDestroyPresentationWindow");
  acDeleteWndProcEntryFromList(hwnd, 2);
  // DestroyWindow sends no WM_CLOSE, so the close steps do not run and the metafile's handle is
  // released here instead. With a null info the kind is 0 and the window is destroyed without
  // touching an object.
  switch (info && info->pControlPanelInfo ? info->pControlPanelInfo->usPresentationKind : 0) {
    case QRVN_PRES_IMAGE:
      if (info->pImageInfo) amwFreeImage(info->pImageInfo);
      break;
    case QRVN_PRES_METAFILE:
      acReleaseMetaFile(info->pMetaFileInfo);
      break;
  }
  DestroyWindow(hwnd);
}
