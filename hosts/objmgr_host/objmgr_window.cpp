// The host's main window: its start with the server system, its layout,
// menu and status line, the choice of a container in the tree, a drag of
// list items onto the tree, and its end.
#include "objmgr_window.h"

#include <windowsx.h>

#include "host_state.h"
#include "qrvn/qrvncsw.h"

namespace objmgr {
namespace {

constexpr char kClassName[] = "QrvnObjectManagementHost";
constexpr u16 kTermTypeWindow = 1;

// An entry without text becomes a separator. The finished bar is handed to CreateWindowExA, and
// Windows destroys a window's menu, with its popups, together with the window.
HMENU makeMenu() {
  struct Item {
    int id;
    const char* text;
  };
  const Item file[] = {{IDM_REGISTER_FILE, "&Register file..."}, {0, nullptr}, {IDM_EXIT, "E&xit"}};
  const Item object[] = {{IDM_PRESENT, "&Present"},
                         {IDM_CAPTURE, "Ca&pture"},
                         {0, nullptr},
                         {IDM_COPY, "&Copy..."},
                         {IDM_MOVE, "&Move..."},
                         {IDM_DELETE, "&Delete..."},
                         {IDM_CREATE_SHADOW, "Create &shadow..."},
                         {IDM_CREATE_ANOTHER, "Create &another..."},
                         {0, nullptr},
                         {IDM_MAINTENANCE, "&Byte stream..."},
                         {IDM_SETTINGS, "Se&ttings..."},
                         {IDM_AUTHORITY, "A&uthority..."}};
  const Item view[] = {{IDM_SEARCH, "&Search..."},
                       {IDM_COLUMNS, "&Columns..."},
                       {IDM_SORT, "S&ort..."},
                       {0, nullptr},
                       {IDM_REFRESH, "&Refresh"}};
  HMENU bar = CreateMenu();
  auto popup = [bar](const char* title, const Item* items, size_t n) {
    HMENU menu = CreatePopupMenu();
    for (size_t i = 0; i < n; ++i)
      AppendMenuA(menu, items[i].text ? MF_STRING : MF_SEPARATOR, items[i].id, items[i].text);
    AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(menu), title);
  };
  popup("&File", file, sizeof file / sizeof file[0]);
  popup("&Object", object, sizeof object / sizeof object[0]);
  popup("&View", view, sizeof view / sizeof view[0]);
  return bar;
}

// Divides the client area: the status line at the bottom, three tenths of the width for the tree
// and the rest for the list. A client width of 900 gives the tree 270 and the list 630.
void layout(HostState& s) {
  RECT client;
  GetClientRect(s.hwnd, &client);
  // The status bar places and sizes itself when it gets WM_SIZE. This must come before its
  // rectangle is read, or the height taken off below would be an old one.
  SendMessageA(s.status, WM_SIZE, 0, 0);
  RECT bar;
  GetWindowRect(s.status, &bar);
  const int height = client.bottom - (bar.bottom - bar.top);
  const int treeWidth = client.right * 3 / 10;
  MoveWindow(s.tree, 0, 0, treeWidth, height, TRUE);
  MoveWindow(s.list, treeWidth, 0, client.right - treeWidth, height, TRUE);
}

// The children are made with no size and get theirs from layout at the end. The columns need the
// list to exist, because their widths are measured with its font.
bool makeChildren(HostState& s) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(s.hwnd, GWLP_HINSTANCE));
  auto child = [&](DWORD exStyle, const char* cls, DWORD style, int id) {
    return CreateWindowExA(exStyle, cls, "", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, s.hwnd,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
  };
  s.tree = child(WS_EX_CLIENTEDGE, WC_TREEVIEWA,
                 TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS | WS_TABSTOP, IDC_TREE);
  s.list = child(WS_EX_CLIENTEDGE, WC_LISTVIEWA, LVS_REPORT | LVS_SHOWSELALWAYS | WS_TABSTOP, IDC_LIST);
  s.status = child(0, STATUSCLASSNAMEA, SBARS_SIZEGRIP, IDC_STATUS);
  if (!s.tree || !s.list || !s.status) return false;
  SendMessageA(s.list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  setColumns(s);
  layout(s);
  return true;
}

// The drop target under the cursor during a drag: a container's place.
int containerUnderCursor(const HostState& s) {
  TVHITTESTINFO hit = {};
  GetCursorPos(&hit.pt);
  ScreenToClient(s.tree, &hit.pt);
  // The hit test answers null where there is no item, and the search below then ends in -1.
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(s.tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
  // treeItems runs parallel to containers, so the index found is also the container's place.
  for (size_t i = 0; i < s.treeItems.size(); ++i)
    if (item && s.treeItems[i] == item) return static_cast<int>(i);
  return -1;
}

LRESULT onNotify(HostState& s, const NMHDR* n) {
  // While the tree is being built its selection changes are passed over; otherwise containers
  // would be listed from a half-made tree.
  if (n->hwndFrom == s.tree && n->code == TVN_SELCHANGEDA && !s.building) {
    const auto* tv = reinterpret_cast<const NMTREEVIEWA*>(n);
    // The item's lParam is read as the container's place in containers, so whatever inserts tree
    // items must store it there.
    const int place = tv->itemNew.hItem ? static_cast<int>(tv->itemNew.lParam) : -1;
    if (place >= 0 && place != s.chosen) chooseContainer(s, place);
  } else if (n->hwndFrom == s.list && n->code == LVN_BEGINDRAG) {
    s.dragging = true;
    // With the mouse captured, the release of the button reaches this window even when the cursor
    // is over the tree, which would otherwise get it.
    SetCapture(s.hwnd);
  }
  return 0;
}

// The state is null for messages that come before WM_NCCREATE and after WM_NCDESTROY, so the cases
// test s before they use it.
LRESULT CALLBACK windowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  HostState* s = stateOf(hwnd);
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<CREATESTRUCTA*>(lParam);
      // The state passed to CreateWindowExA is tied to the window here, so the later messages of
      // the creation already find it, with hwnd set.
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(cs->lpCreateParams));
      static_cast<HostState*>(cs->lpCreateParams)->hwnd = hwnd;
      // Goes on to the default procedure, whose nonzero answer lets the creation continue;
      // returning 0 here would cancel it.
      break;
    }
    case WM_SIZE:
      // Sizes also arrive while the window is being created, before there are children to lay out.
      if (s && s->status) layout(*s);
      return 0;
    case WM_COMMAND:
      // lParam is 0 for a menu command; a notification from a control carries the control's handle
      // and is passed over.
      if (s && !lParam) {
        // Lives as long as the command runs, so that a close arriving under a modal dialog waits
        // until the command has returned.
        InterfaceCall call(*s);
        runCommand(*s, LOWORD(wParam));
      }
      return 0;
    case WM_NOTIFY: {
      if (!s) return 0;
      InterfaceCall call(*s);
      return onNotify(*s, reinterpret_cast<const NMHDR*>(lParam));
    }
    case WM_LBUTTONUP:
      if (s && s->dragging) {
        // Cleared before the capture is released, because ReleaseCapture sends WM_CAPTURECHANGED
        // to this procedure at once.
        s->dragging = false;
        ReleaseCapture();
        // A drag copies with Ctrl held down, else it moves.
        const int target = containerUnderCursor(*s);
        // Posted, so that handling of the button message is over before the drop starts its
        // command. The lParam is 0 for a copy and 1 for a move, as OMH_MSG_DROP defines it.
        if (target >= 0) PostMessageA(hwnd, OMH_MSG_DROP, target, (GetKeyState(VK_CONTROL) & 0x8000) ? 0 : 1);
      }
      return 0;
    case WM_CAPTURECHANGED:
      // A drag that lost the mouse (Escape, another window) drops nothing.
      if (s && reinterpret_cast<HWND>(lParam) != hwnd) s->dragging = false;
      return 0;
    case OMH_MSG_DROP:
      if (s) {
        InterfaceCall call(*s);
        dropSelection(*s, static_cast<int>(wParam), lParam != 0);
      }
      return 0;
    // A close by the user and the end of the communication take the same path. Returning 0 keeps
    // the default procedure from destroying the window right away.
    case WM_CLOSE:
    case OMH_MSG_TERMINATED:
      if (s)
        askToClose(*s);
      else
        DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      if (s) windowDestroying(*s);
      if (s && s->quitOnClose) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // The pointer is taken out of the window before the state is given up, so stateOf answers
      // null from here on.
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      if (s) windowDestroyed(*s);
      break;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

// Does nothing when the class is already registered, so a second window can be made in the same
// process.
bool registerClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  if (GetClassInfoA(instance, kClassName, &wc)) return true;
  wc.lpfnWndProc = windowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  // Windows takes a system colour in place of a brush when it is given as the colour's number plus
  // one.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kClassName;
  return RegisterClassA(&wc) != 0;
}

// The start with the server system, its window title and the first tree;
// false when the start failed (the interface has told the user).
bool startWork(HostState& s, const char* systemName) {
  // Here 0 means success. The call fills the conversation, the profile and the root record, which
  // the steps below and buildTree depend on.
  if (s.x.initialize(s.resources, s.hwnd, systemName, &s.conv, s.profile, &s.root) != 0) return false;
  s.started = true;
  // Asks for OMH_MSG_TERMINATED to be sent to this window when the conversation ends, which closes
  // it.
  caRegisterTermWnd(s.conv, kTermTypeWindow, s.hwnd, OMH_MSG_TERMINATED, QRVNMDW_PROGRAM_ID);
  char system[256] = {};
  caRtvKDXCommInfo(s.conv, 3, system, 0);
  const std::string title = "Object Management - " + std::string(s.profile) + " on " + system;
  SetWindowTextA(s.hwnd, title.c_str());
  buildTree(s);
  return true;
}

// Lets the accessors below answer for a window that has ended: conversation 0, empty lists, and -1
// for the chosen container.
const HostState& stateOrEmpty(HWND host) {
  static const HostState empty;
  const HostState* s = stateOf(host);
  return s ? *s : empty;
}

}  // namespace

HostState* stateOf(HWND hwnd) { return reinterpret_cast<HostState*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA)); }

void setStatus(HostState& s, const std::string& text) { SetWindowTextA(s.status, text.c_str()); }

// The column choice is set up before the children are made, since setColumns reads it. A failed
// load is reported only once the window exists, so that the message box has an owner.
HWND createHostWindow(HINSTANCE instance, const char* systemName, bool quitOnClose) {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&controls);
  if (!registerClass(instance)) return nullptr;
  auto* s = new HostState;
  s->quitOnClose = quitOnClose;
  initViewChoice(s->view);
  std::string why;
  const bool loaded = loadInterface(s->mdw, s->resources, s->x, why);
  HWND hwnd = CreateWindowExA(0, kClassName, "Object Management", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 20, 900,
                              600, nullptr, makeMenu(), instance, s);
  if (!hwnd) {
    delete s;
    return nullptr;
  }
  if (!loaded || !makeChildren(*s)) {
    MessageBoxA(hwnd, loaded ? "The host's window could not be made." : why.c_str(), "Object Management", MB_ICONHAND);
    DestroyWindow(hwnd);
    return nullptr;
  }
  ShowWindow(hwnd, SW_SHOW);
  UpdateWindow(hwnd);
  {
    // The braces end this call before the check below, so a close held back during the start has
    // been made by then. The state may be gone after them and must not be used.
    InterfaceCall call(*s);
    if (!startWork(*s, systemName)) askToClose(*s);
  }
  // Gone when the start failed, or when a close came during it.
  return IsWindow(hwnd) ? hwnd : nullptr;
}

u32 conversation(HWND host) { return stateOrEmpty(host).conv; }
const std::vector<ObjectAttributeRecord>& containers(HWND host) { return stateOrEmpty(host).containers; }
// The reference points into the window's state and its contents change with the next listing; copy
// what must outlast a command.
const std::vector<ObjectAttributeRecord>& listedObjects(HWND host) { return stateOrEmpty(host).objects; }
int chosenContainer(HWND host) { return stateOrEmpty(host).chosen; }

std::string statusText(HWND host) {
  char text[512] = {};
  // Without a status line the call fails and the text stays empty. Longer texts are cut to 511
  // characters.
  GetWindowTextA(stateOrEmpty(host).status, text, sizeof text);
  return text;
}

}  // namespace objmgr
