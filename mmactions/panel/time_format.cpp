// The switch between the millisecond and the frame time format (menu items
// 2063 and 2100), with the check mark kept on the item of the format.
#define QRVN_MODULE "time_format"
#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

namespace {
// Switches the device between milliseconds and frames and brings the object's scale, length and
// granularity, the shown length and the menu's check mark into line. The format may come as a
// format value or as a menu item id, and both lead to the same pair of scale and format. The
// device is called only when the format differs from the stored one, but the check mark is set
// either way.
constexpr u16 kTimeFormatSubMenu = 2060;
constexpr u16 kOptionsSubMenu = 2057;
}  // namespace

u16 acChangeTimeFormatActions(GuiParms* g, u32 ulFormat) {
  AC_FUNCTION("acChangeTimeFormatActions");
  MciInfo* m = mci(g);
  const HWND panelHwnd = panelWindow(g);
  HMENU menu = nullptr;
  if (aeGetSubMenu(panelHwnd, kOptionsSubMenu, &menu) && AC_ERRPT("FUNC_FAIL")) {
    fn.text(1, "Change time format action failure.");
    return fn.ret<u16>(AC_RC_TIME_FORMAT_FAILED);
  }
  u32 format = ulFormat;
  bool change = true;
  if (ulFormat == QRVN_TF_MILLISECONDS || ulFormat == QRVN_ID_MENU_MILLISECONDS) {
    m->usScale = 1;
    format = QRVN_TF_MILLISECONDS;
  } else if (ulFormat == QRVN_TF_FRAMES || ulFormat == QRVN_ID_MENU_FRAMES) {
    m->usScale = 2;
    format = QRVN_TF_FRAMES;
  }
  if (format == m->ulTimeFormat) change = false;
  if (change) {
    u16 rc = amwSetTimeFormat(m, panelHwnd, format);
    if (rc && AC_ERRPT("FUNC_FAIL")) {
      fn.text(1, "Change time format action failure.");
      return fn.ret<u16>(AC_RC_TIME_FORMAT_FAILED);
    }
    m->ulTimeFormat = format;
    m->usGranularityLevel = 4;
    // The length is read again only after the switch, because it counts in units of the format.
    uptr length = 0;
    rc = amwStatus(m->usDeviceId, AMW_ITEM_LENGTH, 0, panelHwnd, &length);
    if (rc && AC_ERRPT("FUNC_FAIL")) {
      fn.text(1, "Change time format action failure.");
      return fn.ret<u16>(AC_RC_TIME_FORMAT_FAILED);
    }
    if (!rc) m->ulLength = static_cast<u32>(length);
    const u16 checkpoints = panel(g)->usPositionCheckpoints;
    // Without checkpoints the old granularity stays, which also avoids a division by zero. With 9
    // checkpoints a length of 9000 gives 1000.
    if (checkpoints) m->ulGranularity = m->ulLength / checkpoints;
    if (IsWindowVisible(panelHwnd)) {
      aeRefreshLength(g);
      aeShowPosition(g, 1, 0);
    }
  }
  HMENU formats = nullptr;
  if (aeGetSubMenu(panelHwnd, kTimeFormatSubMenu, &formats) == 0)
    aeCheckTimeFormatItem(formats, m->usScale == 2 ? QRVN_ID_MENU_FRAMES : QRVN_ID_MENU_MILLISECONDS);
  return fn.ret<u16>(0);
}
