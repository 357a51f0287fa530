// The builder: a window of a registered class made from a dialog template
// of the module, its place and size scaled from dialog units by factors of
// the screen size, its font made from the template's, and one control per
// template item.
#include <windows.h>

#include <stdio.h>
#include <string.h>

#include "dialog_template_reader.h"
#include "library_state.h"
#include "runtime.h"
#include "window_procedure.h"

namespace {

// An extended template begins with version 1 and the mark 0xFFFF where a plain one has its style;
// read as one dword this gives 0xFFFF0001.
const DWORD kExtendedTemplateSignature = 0xFFFF0001;
const u16 kScrollBarAtom = 0x84;
const u16 kScrollBarId = 1003;

// The factors of the screen: x (and widths) times kx / 4, y (and heights)
// times ky / 8.
void dialogUnitScale() {
  // A width of 100 units becomes 100 * 8 / 4 = 200 pixels at 800x600, and 250 at sizes not named
  // here, smaller ones included. The factors lie in g_ap, so this must run before a control is
  // built.
  const int cx = GetSystemMetrics(SM_CXSCREEN), cy = GetSystemMetrics(SM_CYSCREEN);
  if (cx == 640 && cy == 480) {
    g_ap.iScaleX = 6, g_ap.iScaleY = 16;
  } else if (cx == 800 && cy == 600) {
    g_ap.iScaleX = 8, g_ap.iScaleY = 20;
  } else {
    g_ap.iScaleX = 10, g_ap.iScaleY = 24;
  }
}
// Multiplying first keeps the fraction of the factor: 5 * 6 / 4 is 7, while 5 * (6 / 4) would be
// 5.
int scaleX(int v) { return v * g_ap.iScaleX / 4; }
int scaleY(int v) { return v * g_ap.iScaleY / 8; }

const char* atomClass(u16 atom) {
  switch (atom) {
    case 0x80: return "BUTTON";
    case 0x81: return "EDIT";
    case 0x82: return "STATIC";
    case 0x83: return "LISTBOX";
    case 0x84: return "SCROLLBAR";
    case 0x85: return "COMBOBOX";
  }
  return nullptr;
}

// The RCDATA of the control's id, or 0.
void* creationData(HINSTANCE module, u16 id) {
  HRSRC res = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(10) /* RT_RCDATA */);
  HGLOBAL data = res ? LoadResource(module, res) : nullptr;
  return data ? LockResource(data) : nullptr;
}

// A negative height asks for the character height without internal leading: 8 points at 96 dots
// per inch give -11. Weight and slant come from words in the face name. The caller owns the font.
HFONT templateFont(HWND hwnd, u16 usPoints, const char* pszFace) {
  HDC dc = GetDC(hwnd);
  const int height = -MulDiv(usPoints, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(hwnd, dc);
  const int weight = strstr(pszFace, "Bold") ? FW_BOLD : FW_NORMAL;
  const BYTE italic = strstr(pszFace, "Italic") ? TRUE : FALSE;
  return CreateFontA(height, 0, 0, 0, weight, italic, 0, 0, 0, 0, 0, 0, 0, pszFace);
}

}  // namespace

// Returns the address of the next item even when this control could not be made, so one failure
// does not stop the rest. Null means that the item runs past the end of the template.
extern "C" const u8* GuiCreateDialogControl(HINSTANCE hModule, HWND hwndParent, const u8* pItem, const u8* pEnd,
                                            HFONT hFont) {
  DialogTemplateReader r(pItem, pEnd);
  const DWORD style = r.dword();
  r.dword();  // extended style: not used
  const int x = r.shortValue(), y = r.shortValue(), cx = r.shortValue(), cy = r.shortValue();
  u16 id = r.word();
  char cls[50], title[50];
  u16 atom = 0, ordinal = 0;
  const bool bAtom = r.ordinalOrText(&atom, cls);
  // An ordinal 7 becomes "#7", the text form in which Windows accepts a numbered resource.
  if (r.ordinalOrText(&ordinal, title)) snprintf(title, sizeof title, "#%u", ordinal);
  const u16 dataLength = r.word();
  r.skip(dataLength);
  if (!r.ok()) return nullptr;
  r.alignDword();
  const u8* next = r.at();

  const char* className = bAtom ? atomClass(atom) : cls;
  // Done before the window is created, so the RCDATA of a scroll bar is also looked up under 1003
  // and not under the template's id.
  if (bAtom && atom == kScrollBarAtom) id = kScrollBarId;
  if (!className) return next;

  RECT window, client;
  GetWindowRect(hwndParent, &window);
  GetClientRect(hwndParent, &client);
  // The builder uses the scaled template height as the outer height. Controls are moved up by what
  // caption, menu and borders take: 300 outside and 270 inside move them by 30.
  const int nonClient = (window.bottom - window.top) - (client.bottom - client.top);
  HWND control = CreateWindowExA(0, className, title, style, scaleX(x), scaleY(y) - nonClient, scaleX(cx), scaleY(cy),
                                 hwndParent, reinterpret_cast<HMENU>(static_cast<uptr>(id)), hModule,
                                 creationData(hModule, id));
  if (control && hFont) SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(hFont), 1);
  return next;
}

extern "C" HWND GuiCreateWindowFromDialog(HINSTANCE hModule, const char* pszTemplate, HWND hwndParent, u16 usId,
                                          uptr creationParm) {
  HRSRC res = FindResourceA(hModule, pszTemplate, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
  HGLOBAL data = res ? LoadResource(hModule, res) : nullptr;
  const u8* p = data ? static_cast<const u8*>(LockResource(data)) : nullptr;
  if (!p) return nullptr;
  const u8* end = p + SizeofResource(hModule, res);

  DialogTemplateReader r(p, end);
  const DWORD templateStyle = r.dword();
  if (templateStyle == kExtendedTemplateSignature) return nullptr;
  r.dword();  // extended style: not used
  const u16 items = r.word();
  const int x = r.shortValue(), y = r.shortValue(), cx = r.shortValue(), cy = r.shortValue();
  char menu[50], cls[50], title[50];
  u16 ordinal = 0;
  r.ordinalOrText(&ordinal, menu);  // the menu field is not used
  if (r.ordinalOrText(&ordinal, cls)) cls[0] = 0;
  r.text(title);
  u16 points = 0;
  char face[50] = "";
  if (templateStyle & DS_SETFONT) {
    points = r.word();
    r.text(face);
  }
  if (!r.ok()) return nullptr;

  char className[50];
  // Without a class in the template its name serves as the class. A numbered template has no name
  // to read, so cls is used even when empty.
  snprintf(className, sizeof className, "%s", cls[0] || IS_INTRESOURCE(pszTemplate) ? cls : pszTemplate);
  dialogUnitScale();
  // The window is made hidden whatever the template says; showing it is up to the caller.
  const DWORD style = (templateStyle & ~WS_VISIBLE) | WS_CLIPSIBLINGS;
  const DWORD exStyle = (templateStyle & DS_MODALFRAME) ? WS_EX_DLGMODALFRAME : 0;
  // A child passes its id in this argument. Other windows pass the menu named like the class, and
  // usId is not used for them.
  HMENU menuOrId = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<uptr>(usId)) : LoadMenuA(hModule, className);

  HWND hwnd = CreateWindowExA(exStyle, className, title, style, scaleX(x), scaleY(y), scaleX(cx), scaleY(cy),
                              hwndParent, menuOrId, hModule, nullptr);
  if (!hwnd) {
    // A window that was never created did not take over the menu, so it is destroyed here.
    if (!(style & WS_CHILD) && menuOrId) DestroyMenu(menuOrId);
    return nullptr;
  }
  HFONT font = nullptr;
  if (templateStyle & DS_SETFONT) {
    font = templateFont(hwnd, points, face);
    if (font) {
      // WM_SETFONT does not hand the font over to the window, so it is recorded for the window
      // separately.
      apSetBuilderFont(hwnd, font);
      SendMessageA(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    }
  }
  r.alignDword();
  const u8* item = r.at();
  for (u16 i = 0; i < items && item; ++i) item = GuiCreateDialogControl(hModule, hwnd, item, end, font);

  // Sent after the loop because the initialisation code works on the controls.
  SendMessageA(hwnd, WM_INITDIALOG, 0, static_cast<LPARAM>(creationParm));
  // The initialisation calls the actions, whose boxes run message loops in
  // which the window may already have been closed.
  if (!IsWindow(hwnd)) return nullptr;
  SendMessageA(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(GetFocus()), 0);
  SetForegroundWindow(hwnd);
  return hwnd;
}
