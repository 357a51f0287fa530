// Set-up of the display window. A device with a window of its own shows in
// it; digital audio has none; every other object gets a presentation
// window of this library, with its title.
#define QRVN_MODULE "display_window"
#include "display_window.h"

#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_windows.h"
#include "mm_access.h"

using namespace ac;

u16 acSetupDisplayWindow(GuiParms* g) {
  AC_FUNCTION("acSetupDisplayWindow");
  MciInfo* m = mci(g);
  if (m->hwndDevice) {
    if (m->usDeviceType != QRVN_DEV_OVERLAY && m->usDeviceType != QRVN_DEV_DIGITAL_VIDEO)
      return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
    uptr window = 0;
    u16 rc = amwStatus(m->usDeviceId, AMW_ITEM_DISPLAY_WINDOW, 0, g->hwnd, &window);
    if (rc && AC_ERRPT("FUNC_FAIL")) {
      fn.text(1, "Query display window handle failure.");
      return fn.ret(rc);
    }
    m->hWndDisplay = reinterpret_cast<HWND>(window);
    return fn.ret<u16>(0);
  }
  if (object(g)->usObjectKind == QRVN_KIND_AUDIO) {
    m->hWndDisplay = nullptr;
    return fn.ret<u16>(0);
  }
  if (u16 rc = acCreatePresentationWindow(g)) {
    fn.text(2, "Create display window failure.");
    return fn.ret(rc);
  }
  if (u16 rc = acSetDisplayWindowTitle(g)) {
    fn.text(3, "Set window title failure.");
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}
