// Help through the help file in the client suite's language directory:
// requests by control or menu id are mapped to help contexts; F1 reaches
// the top window through the message-filter hook.
#define QRVN_MODULE "help.cpp"
#include "help.h"

#include <string.h>

#include <zvknl.h>

#include "ap_trace.h"
#include "library_state.h"
#include "runtime.h"

const char g_apHelpFile[] = "qrvnapw.hlp";

namespace {

struct HelpContextPair {
  u16 usId;
  u16 usContext;
};

// Control and menu ids whose help has a context of its own; the first
// match wins.
const HelpContextPair HelpContextMap[] = {
    {2196, 2091}, {2194, 2120}, {2197, 2103}, {2198, 2104}, {2199, 2105}, {2201, 2111}, {2206, 2057},
    {2207, 2113}, {2209, 2008}, {2210, 2011}, {2211, 2013}, {2212, 2014}, {2273, 2192}, {2274, 2195},
    {2449, 2312}, {2465, 2312}, {2635, 2312}, {2878, 2312}, {2450, 2315}, {2466, 2315}, {2637, 2315},
    {2192, 2006}, {2539, 2015}, {2540, 2017}, {2541, 2018}, {2542, 2023}, {2516, 2507},
};
static_assert(sizeof HelpContextMap / sizeof HelpContextMap[0] == 27, "HelpContextMap");

const ULONG_PTR kFirstHelpId = 2000;

ULONG_PTR mapContext(ULONG_PTR data) {
  for (const HelpContextPair& p : HelpContextMap)
    if (p.usId == static_cast<u16>(data)) return p.usContext;
  return data;
}

}  // namespace

extern "C" int OvWinHelp(HWND hwnd, const char* pszHelpFile, UINT uCommand, ULONG_PTR data) {
  if (uCommand == HELP_CONTEXT && data < kFirstHelpId) {
    // A control without help of its own: the help of the group it sits in.
    HWND parent = GetParent(GetFocus());
    if (parent) {
      if (!(GetWindowLongPtrA(parent, GWL_STYLE) & WS_CHILD)) return 1;
      data = static_cast<ULONG_PTR>(GetDlgCtrlID(parent));
      if (data < kFirstHelpId) return 1;
    }
  }
  if (uCommand == HELP_CONTEXT) data = mapContext(data);

  char dir[256];
  char path[256 + sizeof g_apHelpFile];
  const size_t fileLen = pszHelpFile ? strlen(pszHelpFile) : 0;
  const bool bDir = zvkNL_GetMessageDirectory(0, dir, sizeof dir) == 0;
  // A path that does not fit is not opened: a shortened one would name
  // another file.
  if (!bDir || strlen(dir) + fileLen >= sizeof path) {
    if (AP_ERRPT("EXIT_MRI_PATH_ERROR")) return 0;
    dir[0] = 0;
    if (fileLen >= sizeof path) return 0;
  }
  strcpy(path, dir);
  if (pszHelpFile) strcat(path, pszHelpFile);
  return WinHelpA(hwnd, path, uCommand, data);
}

void apWindowHelp(HWND hwnd, const GuiParms* g, WPARAM code) {
  ULONG_PTR id;
  if (code == MSGF_MENU) {
    id = g_ap.usLastMenuItem;
  } else {
    HWND focus = GetFocus();
    const LRESULT dlgCode = focus ? SendMessageA(focus, WM_GETDLGCODE, 0, 0) : 0;
    if (dlgCode != 0 && dlgCode != DLGC_STATIC)
      id = static_cast<ULONG_PTR>(GetDlgCtrlID(focus));
    else
      id = g ? g->ulHelpContext : static_cast<ULONG_PTR>(QRVN_GUI_NO_BLOCK_HELP_CONTEXT);
  }
  OvWinHelp(hwnd, g_apHelpFile, HELP_CONTEXT, id);
}

extern "C" LRESULT CALLBACK GuiMsgFilter(int nCode, WPARAM wParam, LPARAM lParam) {
  const MSG* msg = reinterpret_cast<const MSG*>(lParam);
  if (msg && msg->message == WM_KEYUP && msg->wParam == VK_F1) {
    HWND top = GetFocus();
    for (HWND up = top; up; up = GetParent(up)) top = up;
    if (top) PostMessageA(top, WM_GUIHELP, static_cast<WPARAM>(nCode), 0);
  }
  // The host alone knows the handle it installed the hook with.
  CallNextHookEx(nullptr, nCode, wParam, lParam);
  return 0;
}
