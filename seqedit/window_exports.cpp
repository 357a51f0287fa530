// The list view's subclass procedure, and two entries that do nothing.
#include <windows.h>

#include <qrvn/mm_records.h>

#include "library_state.h"
#include "window_exports.h"

extern "C" {

void aqResizeContainer(GuiParms*) {}
void aqWindowActivate(GuiParms*) {}

// The drag message goes on to the list view's parent; everything else to
// the list view's previous procedure, which its installer keeps in the
// list view's property AQ_CONTAINER_PROC_PROP.
LRESULT CALLBACK aqfnwpContainerSubclass(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_aqDragMessage && msg == g_aqDragMessage) return SendMessageA(GetParent(hwnd), msg, wParam, lParam);
  const auto previous = reinterpret_cast<WNDPROC>(GetPropA(hwnd, AQ_CONTAINER_PROC_PROP));
  return previous ? CallWindowProcA(previous, hwnd, msg, wParam, lParam) : DefWindowProcA(hwnd, msg, wParam, lParam);
}
}
