// Sets the begin and end marks and turns them into positions in the object. Each mark is held in
// the slider's selection and in the object, so setting one writes both. Old marks are cleared
// before new ones are set, and a failed clear ends the action before a new mark is written.
#define QRVN_MODULE "marks.cpp"
#include "marks.h"

#include <commctrl.h>
#include <qrvnaew.h>

#include "ac_trace.h"
#include "panel_core.h"
#include "edit_support.h"

namespace {

HWND markingSlider(const GuiParms* g) { return GetDlgItem(g->hwnd, QRVN_ID_MARK_SLIDER); }

// Clears the marks that are set, begin first.
u16 clearSetMarks(GuiParms* g, bool begin, bool end) {
  const ObjectInfo* object = g->pMmApiInfo->pObjectInfo;
  // A mark of 0 counts as not set, so a begin at the very start needs no clearing.
  if (begin && object->ulMarkBegin)
    if (const u16 rc = acClearMarkingPositions(g, AC_CLEAR_MARK_BEGIN)) return rc;
  if (end && object->ulMarkEnd)
    if (const u16 rc = acClearMarkingPositions(g, AC_CLEAR_MARK_END)) return rc;
  return 0;
}

}  // namespace

u16 acMarkingActions(GuiParms* g) {
  AC_FUNCTION("acMarkingActions");
  ObjectInfo* object = g->pMmApiInfo->pObjectInfo;
  // These two ids set the begin; any other id that arrives here sets the end.
  const bool begin = g->usControlId == 2094 || g->usControlId == 2135;
  u16 rc = clearSetMarks(g, begin, !begin);
  if (!rc) {
    // The mark is taken where the position slider stands. With marks 40 and 90 and the slider at
    // 60, a begin command makes them 60 and 90.
    const u32 arm = static_cast<u32>(SendDlgItemMessageA(g->hwnd, QRVN_ID_POSITION_SLIDER, TBM_GETPOS, 0, 0));
    SendMessageA(markingSlider(g), begin ? TBM_SETSELSTART : TBM_SETSELEND, TRUE, static_cast<LPARAM>(arm));
    (begin ? object->ulMarkBegin : object->ulMarkEnd) = arm;
    fn.value(1, begin ? "Mark begin" : "Mark end", arm);
    rc = aeSetEditControls(g, 1);
  }
  if (rc && AC_ERRPT("MARKING_ERROR")) {
    aeShowMessage(g, 6083);
    return fn.ret(rc);
  }
  return fn.ret<u16>(0);
}

u16 acSelectAllActions(GuiParms* g) {
  AC_FUNCTION("acSelectAllActions");
  ObjectInfo* object = g->pMmApiInfo->pObjectInfo;
  if (const u16 rc = clearSetMarks(g, true, true)) return fn.ret(rc);
  HWND slider = markingSlider(g);
  SendMessageA(slider, TBM_SETSELSTART, TRUE, 0);
  SendMessageA(slider, TBM_SETSELEND, TRUE, QRVN_SLIDER_ARM_MAX);
  object->ulMarkBegin = 0;
  object->ulMarkEnd = QRVN_SLIDER_ARM_MAX;
  return fn.ret<u16>(0);
}

u16 acGetMarkedPositionInObject(GuiParms* g, u32* pulStart, u32* pulEnd) {
  AC_FUNCTION("acGetMarkedPositionInObject");
  HWND slider = markingSlider(g);
  i32 area[3] = {0, 0, 0};
  u16 rc = aeGetSliderInfo(slider, 1, area);
  // Only the low 16 bits of each end are used.
  u32 first = static_cast<u32>(SendMessageA(slider, TBM_GETSELSTART, 0, 0)) & 0xFFFF;
  u32 second = static_cast<u32>(SendMessageA(slider, TBM_GETSELEND, 0, 0)) & 0xFFFF;
  *pulStart = *pulEnd = 0;
  // Equal ends mean that nothing is marked: both positions stay 0.
  if (first == second) return fn.ret(rc);
  // The ends are put in order, so 300 and 100 are converted as 100 and 300.
  if (first > second) {
    const u32 t = first;
    first = second;
    second = t;
  }
  // When the second conversion fails, the start may already be written, so the return code must be
  // checked before the positions are used.
  if ((acCalcPosInObject(g, first, pulStart) || acCalcPosInObject(g, second, pulEnd)) &&
      AC_ERRPT("POSITION_ERROR"))
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  fn.value(1, "Marked start", *pulStart);
  fn.value(2, "Marked end", *pulEnd);
  return fn.ret(rc);
}
