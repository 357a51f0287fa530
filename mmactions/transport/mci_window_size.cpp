// WM_SIZE of an MCI presentation window: kept within the object's largest
// size, and the device's picture stretched over the client area.
#define QRVN_MODULE "mci_window_size"
#include <windows.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_window.h"
#include "mci_command.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

u16 acSizeMciWindowActions(GuiParms* g) {
  AC_FUNCTION("acSizeMciWindowActions");
  if (!info(g)) return fn.ret<u16>(0);
  const ObjectInfo* o = object(g);
  const MciInfo* m = mci(g);
  const u16 width = LOWORD(g->lParam), height = HIWORD(g->lParam);
  const bool wide = width > o->usMaxWidth, tall = height > o->usMaxHeight;
  // With a largest size of 320 by 240, a client area of 400 by 300 is maximized by the display
  // window code, while 400 by 200 has just its width cut, to 320 by 200.
  if (wide && tall) {
    u16 rc = acMaximizeMciDisplayWindow(g->pMmApiInfo, g->hwnd, nullptr);
    if (rc) {
      fn.text(1, "Set display window to its maximum size failure.");
      return fn.ret(rc);
    }
  } else if (wide || tall) {
    // If no new position can be calculated, the window keeps its size and the picture is still
    // stretched over it.
    i32 x = 0, y = 0, cx = 0, cy = 0;
    if (acCalcNewDspWindowPos(g->pMmApiInfo, g->hwnd, wide ? o->usMaxWidth : width, tall ? o->usMaxHeight : height,
                              &x, &y, &cx, &cy) == 0)
      aeSetWindowPos(aeFrameWindow(g->hwnd), x, y, cx, cy, 3);
  }
  // The client area is read again because the steps above may have resized the window, which makes
  // the size in lParam stale.
  RECT client = {};
  GetClientRect(g->hwnd, &client);
  // For an image not yet loaded in edit mode, the picture is not stretched beyond the captured
  // size, except in the fast-forward state.
  if (isEditMode(g) && o->usObjectKind == QRVN_KIND_IMAGE && !o->ulLoaded && m->ulState != QRVN_ST_FAST_FORWARD) {
    if (client.right > m->lCapturedWidth) client.right = m->lCapturedWidth;
    if (client.bottom > m->lCapturedHeight) client.bottom = m->lCapturedHeight;
  }
  if (acSendMciCommand(AcMciRoute::DeviceServices, g->hwnd, acDeviceAlias(m, m->usSecondDeviceId != 0),
                       "put %s destination at 0 0 %ld %ld wait", static_cast<long>(client.right),
                       static_cast<long>(client.bottom))) {
    fn.text(2, "Stretch video display failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}
