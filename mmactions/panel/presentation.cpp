// Showing the object: static objects, the panel itself, and the first
// presentation of an object.
#define QRVN_MODULE "presentation"
#include <windows.h>
#include <stdio.h>

#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "display_window.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

u16 acDisplayStaticObject(GuiParms* g) {
  AC_FUNCTION("acDisplayStaticObject");
  MciInfo* m = mci(g);
  if (panel(g)->usPresentationKind == QRVN_PRES_MCI) {
    HWND display = m->hWndDisplay;
    // The rectangle of a hidden window is read before playing and set again afterwards, so the
    // window appears where it was even if playing moved it.
    const bool hidden = display && !IsWindowVisible(display);
    i32 x = 0, y = 0, cx = 0, cy = 0;
    if (hidden) aeGetWindowPos(display, &x, &y, &cx, &cy);
    u16 rc = amwPlay(m, g->hwnd, 0xFFFFFFFFu, object(g)->ulEndOffset);
    if (rc) {
      fn.text(1, "Display still image failure.");
      return fn.ret(rc);
    }
    if (hidden) aeSetWindowPos(display, x, y, cx, cy, 3);
    // Reached only after the play succeeded, so a failed display does not bring up the window.
    if (display) acShowAsHostWants(g->pMmApiInfo, display);
  } else {
    HWND window = aePresentationWindow(g->pMmApiInfo);
    const u16 p = panel(g)->usPresentationKind;
    if (window && !IsWindowVisible(window) && (p == QRVN_PRES_IMAGE || p == QRVN_PRES_TEXT || p == QRVN_PRES_METAFILE))
      acShowAsHostWants(g->pMmApiInfo, window);
  }
  // Hands on the code stored while the panel was set up, so an earlier failure surfaces here
  // although the window was shown.
  return fn.ret(panel(g)->usStoredCode);
}

u16 acShowControlPanel(GuiParms* g) {
  if (aeHostOption(g->pMmApiInfo, 2, 2) == 0 && !IsWindowVisible(panelWindow(g)))
    acShowAsHostWants(g->pMmApiInfo, panelWindow(g));
  return 0;
}

u16 acInitiatePresent(GuiParms* g, u32 ulFlag) {
  AC_FUNCTION("acInitiatePresent");
  if (!isPresentMode(g->pMmApiInfo) || ulFlag != 0) return fn.ret<u16>(0);
  const u16 kind = object(g)->usObjectKind;
  bool present = aeHostOption(g->pMmApiInfo, 1, 2) != 0;
  // Without the host's option, an image is still presented if its display window is already
  // visible.
  if (!present && kind == QRVN_KIND_IMAGE && mci(g)->hWndDisplay && IsWindowVisible(mci(g)->hWndDisplay))
    present = true;
  if (!present) return fn.ret<u16>(0);
  // Posted rather than sent, so the presentation starts only after the current message has been
  // handled.
  if (!PostMessageA(g->hwnd, AC_MSG_REMOTE_PLAY, 0, 0)) {
    fn.text(1, "Present initiation failure.");
    return fn.ret<u16>(AC_ERRPT("FUNC_FAIL") ? QRVN_MM_RC_STEP_FAILED : 0);
  }
  return fn.ret<u16>(0);
}
