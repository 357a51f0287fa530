/*
 * Finds the window that a script step names and gives the words for it, and turns ids into
 * readable text for the step's output line. Fixed names are answered from the host's open
 * presentations; another name is taken as a caption and searched for among the top-level windows
 * of the calling thread. The search therefore has to run on the thread that made the windows.
 */
#include "script_windows.h"

#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

#include <vector>

#include "host.h"

namespace mmhost {

namespace {

struct IdName {
  int id;
  const char* name;
};

// An id missing here is printed as a bare number, so an entry affects the output and not what a
// step does.
const IdName kIdNames[] = {
    {IDOK, "OK"},
    {QRVN_ID_POSITION_SLIDER, "the position slider"},
    {QRVN_ID_PLAY, "Play"},
    {QRVN_ID_PAUSE, "Pause"},
    {QRVN_ID_STOP, "Stop"},
    {QRVN_ID_REWIND, "Rewind"},
    {QRVN_ID_FAST_FORWARD, "Fast forward"},
    {QRVN_ID_RECORD, "Record"},
    {QRVN_ID_MENU_OBJECT_SETTINGS, "Settings > Object"},
    {QRVN_ID_MENU_DEVICE_SETTINGS, "Settings > Device"},
    {QRVN_SEQ_LIST_VIEW, "the member list"},
    {QRVN_SEQ_MENU_SAVE, "File > Save"},
    {QRVN_SEQ_MENU_EXIT, "File > Exit"},
    {QRVN_SEQ_MENU_CUT, "Edit > Cut"},
    {QRVN_SEQ_MENU_COPY, "Edit > Copy"},
    {QRVN_SEQ_MENU_PASTE, "Edit > Paste"},
    {QRVN_SEQ_MENU_DELETE, "Edit > Delete"},
    {QRVN_SEQ_MENU_SORT, "Edit > Sort"},
    {QRVN_SEQ_MENU_POSITION_SIZE, "Edit > Position/Size"},
    {QRVN_SEQ_MENU_RENUMBER, "Edit > Renumber"},
    {QRVN_SEQ_MENU_TOOL_PALETTE, "Options > Tool Palette"},
    {QRVN_SEQ_MENU_MEMBER_INFO, "Options > Member Info"},
    {2274, "File > Exit of the presentation space"},
};

// Carries the wanted caption into the enumeration and the window found back out.
struct CaptionSearch {
  const std::string* caption;
  HWND found;
};

// Returning FALSE ends the enumeration, so the first match counts. Hidden windows are passed over
// even when their caption fits.
BOOL CALLBACK matchCaption(HWND hwnd, LPARAM lParam) {
  auto* s = reinterpret_cast<CaptionSearch*>(lParam);
  char text[256] = {};
  GetWindowTextA(hwnd, text, sizeof text);
  if (IsWindowVisible(hwnd) && *s->caption == text) {
    s->found = hwnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::string idInWords(int id) {
  for (const IdName& n : kIdNames)
    if (n.id == id) return std::to_string(id) + " (" + n.name + ")";
  return std::to_string(id);
}

HWND windowWithCaption(const std::string& caption) {
  CaptionSearch s = {&caption, nullptr};
  EnumThreadWindows(GetCurrentThreadId(), matchCaption, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// *words is set before the window is known to exist, so the caller can say what is not open. The
// four fixed names go before captions: a window with the caption host cannot be reached by it.
HWND namedWindow(Host& host, const std::string& name, std::string* words) {
  if (name == "panel" || name == "palette") {
    Presentation* p = host.panel();
    if (name == "panel") {
      *words = "the control panel";
      return p && p->isOpen() ? p->window : nullptr;
    }
    *words = "the tool palette";
    return p && p->isOpen() ? p->object->panel.hwndToolPalette : nullptr;
  }
  if (name == "editor") {
    *words = "the sequence editor";
    Presentation* p = host.editor();
    return p && p->isOpen() ? p->window : nullptr;
  }
  if (name == "host") {
    *words = "the host's window";
    return host.mainWindow();
  }
  *words = "the window \"" + name + "\"";
  return windowWithCaption(name);
}

}  // namespace mmhost
