// The sample object-management host's main window: a tree of the server's
// containers, a details view of the chosen container's objects, and the
// commands that hand the selection to the object-management interface
// (QRVNMDW.DLL, reached by ordinal, with the host's resource module
// OMHOSTRS.DLL). The host program, its demo tour and its end-to-end tests
// run the same window on their own thread.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "qrvn/object_attributes.h"

namespace objmgr {

// Child windows.
enum : int { IDC_TREE = 100, IDC_LIST = 101, IDC_STATUS = 102 };

// Menu commands (WM_COMMAND).
enum : int {
  IDM_PRESENT = 200,
  IDM_CAPTURE,
  IDM_COPY,
  IDM_MOVE,
  IDM_DELETE,
  IDM_CREATE_SHADOW,
  IDM_CREATE_ANOTHER,
  IDM_REGISTER_FILE,
  IDM_MAINTENANCE,
  IDM_SETTINGS,
  IDM_AUTHORITY,
  IDM_SEARCH,
  IDM_COLUMNS,
  IDM_SORT,
  IDM_REFRESH,
  IDM_EXIT,
};

// Messages of the window.
enum : UINT {
  // The communication with the server system ended (the termination window
  // registered for "qrvnmd"): the window closes.
  OMH_MSG_TERMINATED = WM_APP + 1,
  // The list's selection dropped on a container of the tree: wParam the
  // container's place in containers(), lParam 0 copy, 1 move. A drag of
  // list items onto the tree ends in it.
  OMH_MSG_DROP = WM_APP + 2,
};

// The window's title suffix in every dialog of the interface.
constexpr char kTitleSuffix[] = "Objects";

// Makes the window and starts the work with the server system (the
// client suite's default system when none is named). Null when the
// libraries cannot be loaded, the start failed (the interface has told the
// user) or the window was closed during the start; quitOnClose: the window
// ends the thread's message loop when it closes. A close that comes while a
// command has a dialog of the interface up is made when the command has
// returned (window_lifetime.h).
HWND createHostWindow(HINSTANCE instance, const char* systemName, bool quitOnClose);

// What the window holds, for the tour and the tests.
u32 conversation(HWND host);
// The containers of the tree in tree order (depth first).
const std::vector<ObjectAttributeRecord>& containers(HWND host);
// The objects the list shows, in list order.
const std::vector<ObjectAttributeRecord>& listedObjects(HWND host);
// The place in containers() of the container the list shows, -1 for none.
int chosenContainer(HWND host);
// The status line.
std::string statusText(HWND host);

}  // namespace objmgr
