// The slider increment list (list box 2071 of the Slider Increment dialog).
#define QRVN_MODULE "granularity"
#include "granularity.h"

#include <windows.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvnaew.h>
#include <qrvnbdw.h>

#include "ac_trace.h"
#include "mm_access.h"
#include "panel_core.h"

using namespace ac;

namespace {

constexpr int kListId = 2071;
constexpr int kTextSize = 20;
enum : u32 { UNIT_FRAME = 6001, UNIT_SECONDS = 6002, UNIT_MINUTES = 6003, UNIT_NONE = 6004, UNIT_FRAMES = 6024 };

// {level, count, values}: the increments of the three time levels.
struct GranularityRow {
  u16 usLevel;
  u16 usCount;
  u16 ausValues[3];
};
// The row index is the level. Values rise within a row, which the searches rely on, and usCount
// keeps the trailing 0 of the first row out of them.
constexpr GranularityRow kGranularityTable[3] = {{0, 2, {1, 5, 0}}, {1, 3, {1, 5, 10}}, {2, 3, {1, 5, 10}}};
constexpr u32 kLevelMs[3] = {100, 1000, 60000};

// Frame increments after the first: 5 after a value below 5, 10 after 5,
// then steps of 10.
u32 nextFrameValue(u32 value) { return value < 5 ? 5 : value == 5 ? 10 : value + 10; }

u32 checkpointDivisor(const GuiParms* g) {
  const u32 cp = panel(g)->usPositionCheckpoints;
  return cp < 2 ? 1 : cp;
}

void loadUnit(u32 id, char* text) { loadString(id, text, kTextSize); }

struct ListFiller {
  HWND list;
  int index = 0;
  void insert(const char* text, bool select) {
    SendMessageA(list, LB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text));
    if (select) SendMessageA(list, LB_SETCURSEL, index, 0);
    ++index;
  }
};

// The current level and value of the object's granularity.
struct Current {
  u16 level;
  u16 value;
};

// Lists the table's values from the lower bound up to the upper level, then the entry for no
// increment. With 60000 ms, 11 checkpoints and a slider range of 100, the bounds are 1 second and
// 10 seconds; the list gets 1 and 5 seconds, as 10 seconds is not below 60000 / 11 = 5454 ms.
u16 createTimeList(GuiParms* g, HWND list, const GranularityBound& lower, const GranularityBound& upper) {
  AC_FUNCTION("acCreateGranularityListInTimeFormat");
  const MciInfo* m = mci(g);
  Current current = {m->usGranularityLevel, 0};
  if (current.level != AC_GRAN_NONE) {
    u16 rc = acConvertMciTimeFormatToGranularity(m, m->ulGranularity, &current.level, &current.value);
    if (rc) return fn.ret(rc);
  }
  ListFiller filler{list};
  char units[3][kTextSize], text[kTextSize];
  loadUnit(UNIT_SECONDS, units[0]);
  loadUnit(UNIT_SECONDS, units[1]);
  loadUnit(UNIT_MINUTES, units[2]);
  const bool none = lower.usLevel == upper.usLevel && upper.usValue == 0;
  const u32 perCheckpoint = m->ulLength / checkpointDivisor(g);
  for (u16 level = lower.usLevel; !none && level <= upper.usLevel && level <= AC_GRAN_MINUTES; ++level) {
    const GranularityRow& row = kGranularityTable[level];
    int first = 0;
    if (level == lower.usLevel)
      for (int i = 0; i < row.usCount; ++i)
        if (row.ausValues[i] == lower.usValue) first = i;
    int last = row.usCount - 1;
    // At the upper level the bound's own value, which may have been rounded up, is not used: the
    // last value shorter than one checkpoint's share ends the list. When none is shorter, last
    // stays -1 and the level adds nothing.
    if (level == upper.usLevel) {
      last = -1;
      for (int i = 0; i < row.usCount; ++i)
        if (static_cast<u64>(row.ausValues[i]) * kLevelMs[level] < perCheckpoint) last = i;
    }
    for (int i = first; i <= last; ++i) {
      const u16 value = row.ausValues[i];
      // acSelectGranularity reads this text back: the point marks tenths and the unit ends the
      // number, so a change of either format must be matched there.
      if (level == AC_GRAN_TENTHS)
        snprintf(text, sizeof text, "%s%d %s", "0.", value, units[level]);
      else
        snprintf(text, sizeof text, "%3d %s", value, units[level]);
      filler.insert(text, current.level == level && current.value == value);
    }
  }
  loadUnit(UNIT_NONE, text);
  filler.insert(text, current.level == AC_GRAN_NONE);
  return fn.ret<u16>(0);
}

// Lists the lower bound, then the steps of nextFrameValue up to the upper bound: bounds 5 and 30
// give 5, 10, 20 and 30. A lower bound of 0 leaves only the entry for no increment.
u16 createFrameList(GuiParms* g, HWND list, const GranularityBound& lower, const GranularityBound& upper) {
  AC_FUNCTION("acCreateGranularityListInFrameFormat");
  // The singular unit, the plural unit and the entry's text.
  char* work = static_cast<char*>(calloc(1, 84));
  if (!work) return fn.ret<u16>(QRVN_MM_RC_NO_MEMORY);
  char* singular = work;
  char* plural = work + kTextSize;
  char* text = work + 2 * kTextSize;
  loadUnit(UNIT_FRAME, singular);
  loadUnit(UNIT_FRAMES, plural);
  const MciInfo* m = mci(g);
  ListFiller filler{list};
  if (lower.usValue != 0) {
    // The first test lets the lower bound in even when it exceeds the upper one. A u32 value can
    // pass an upper bound of 65535 and end the loop, where a u16 would wrap.
    for (u32 value = lower.usValue; value == lower.usValue || value <= upper.usValue; value = nextFrameValue(value)) {
      snprintf(text, kTextSize, "%s%2lu%s%s", " ", static_cast<unsigned long>(value), " ", value < 2 ? singular : plural);
      filler.insert(text, m->usGranularityLevel == AC_GRAN_FRAMES && m->ulGranularity == value);
    }
  }
  loadUnit(UNIT_NONE, text);
  filler.insert(text, m->usGranularityLevel == AC_GRAN_NONE);
  free(work);
  return fn.ret<u16>(0);
}

// The text before the blank that precedes the unit (the unit must be there).
bool cutBeforeUnit(char* text, u32 unitId) {
  char unit[kTextSize];
  loadUnit(unitId, unit);
  if (!*unit) return false;
  const char* at = bdDBCSStrStr(text, unit);
  if (!at) return false;
  char* end = text + (at - text);
  if (end > text && end[-1] == ' ') --end;
  *end = '\0';
  return true;
}

}  // namespace

// Rounds the value up to the level's next table value, or takes the largest when none is high
// enough: 6 seconds become 10, 6 tenths become 5.
u16 acSearchTimeValue(u16 usLevel, u16* pusValue) {
  if (usLevel > AC_GRAN_MINUTES) return QRVN_MM_RC_STEP_FAILED;
  const GranularityRow& row = kGranularityTable[usLevel];
  for (int i = 0; i < row.usCount; ++i)
    if (row.ausValues[i] >= *pusValue) {
      *pusValue = row.ausValues[i];
      return 0;
    }
  *pusValue = row.ausValues[row.usCount - 1];
  return 0;
}

// Takes the largest unit that fits at least once and drops the rest: 90000 ms are 1 minute, 750 ms
// are 7 tenths, and less than 100 ms are 0 tenths.
u16 acGetGranularityLevel(u32 ulTimeFormat, u32 ulStep, GranularityBound* pBound) {
  if (ulTimeFormat != QRVN_TF_MILLISECONDS) return QRVN_MM_RC_STEP_FAILED;
  pBound->usUnused = 0;
  if (ulStep / 60000 >= 1) {
    pBound->usLevel = AC_GRAN_MINUTES;
    pBound->usValue = static_cast<u16>(ulStep / 60000);
  } else if (ulStep / 1000 >= 1) {
    pBound->usLevel = AC_GRAN_SECONDS;
    pBound->usValue = static_cast<u16>(ulStep / 1000);
  } else {
    pBound->usLevel = AC_GRAN_TENTHS;
    pBound->usValue = static_cast<u16>(ulStep / 100);
  }
  return 0;
}

u16 acGetGranularityUpperBound(u32 ulTimeFormat, u32 ulStep, GranularityBound* pBound) {
  AC_FUNCTION("acGetGranularityUpperBound");
  pBound->usUnused = 0;
  if (ulTimeFormat == QRVN_TF_MILLISECONDS) {
    acGetGranularityLevel(ulTimeFormat, ulStep, pBound);
    return fn.ret(acSearchTimeValue(pBound->usLevel, &pBound->usValue));
  }
  if (ulTimeFormat == QRVN_TF_FRAMES) {
    pBound->usLevel = AC_GRAN_FRAMES;
    // Steps of 10 or more go down to a multiple of 10, so 37 becomes 30. The cap at 65535 must
    // come before the cast, which keeps only the low 16 bits.
    const u32 value = ulStep < 10 ? ulStep : ulStep / 10 * 10;
    pBound->usValue = static_cast<u16>(value > 0xFFFF ? 0xFFFF : value);
    return fn.ret<u16>(0);
  }
  return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
}

u16 acGetGranularityLowerBound(MmApiInfo* pInfo, GranularityBound* pBound) {
  AC_FUNCTION("acGetGranularityLowerBound");
  i32 sliderInfo[3] = {0, 0, 0};
  if (aeGetSliderInfo(GetDlgItem(panelWindow(pInfo), QRVN_ID_POSITION_SLIDER), 0x11, sliderInfo))
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  const u16 range = static_cast<u16>(sliderInfo[1] - sliderInfo[2]);
  if (range == 0) {
    fn.text(1, "Position slider has no range.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  const MciInfo* m = pInfo->pMciInfo;
  const u16 step = static_cast<u16>(m->ulLength / range);
  pBound->usUnused = 0;
  if (m->ulTimeFormat == QRVN_TF_FRAMES) {
    pBound->usLevel = AC_GRAN_FRAMES;
    // Single frames are offered only when the slider's range covers the whole length. Otherwise
    // the bound lies above the step: 1 to 4 give 5, 7 gives 10, 20 gives 30.
    if (step < 2)
      pBound->usValue = range < m->ulLength ? 5 : 1;
    else if (step <= 4)
      pBound->usValue = 5;
    else
      pBound->usValue = static_cast<u16>(step / 10 * 10 + 10);
    return fn.ret<u16>(0);
  }
  if (acGetGranularityLevel(m->ulTimeFormat, step, pBound)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  const GranularityRow& row = kGranularityTable[pBound->usLevel];
  // The value must be strictly greater, so a step of 5000 ms gives 10 seconds. With nothing
  // greater in the row, the first value of the next level is taken: 12000 ms give 1 minute.
  for (int i = 0; i < row.usCount; ++i)
    if (row.ausValues[i] > pBound->usValue) {
      pBound->usValue = row.ausValues[i];
      return fn.ret<u16>(0);
    }
  if (pBound->usLevel == AC_GRAN_MINUTES) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  ++pBound->usLevel;
  pBound->usValue = kGranularityTable[pBound->usLevel].ausValues[0];
  return fn.ret<u16>(0);
}

// Divides by the unit of the object's own level, so 5000 ms at the seconds level give 5. On
// failure neither result is written.
u16 acConvertMciTimeFormatToGranularity(const MciInfo* pMci, u32 ulGranularity, u16* pusLevel, u16* pusValue) {
  const u16 level = pMci->usGranularityLevel;
  if (level > AC_GRAN_MINUTES) return QRVN_MM_RC_STEP_FAILED;
  *pusLevel = level;
  *pusValue = static_cast<u16>(ulGranularity / kLevelMs[level]);
  return 0;
}

// The product fits its type: 65535 minutes are 3932100000 ms, below the u32 limit of 4294967295.
u16 acConvertGranularityToMciTimeFormat(u32 ulTimeFormat, u16 usLevel, u16 usValue, u32* pulMs) {
  if (ulTimeFormat != QRVN_TF_MILLISECONDS || usLevel > AC_GRAN_MINUTES) return QRVN_MM_RC_STEP_FAILED;
  *pulMs = static_cast<u32>(usValue) * kLevelMs[usLevel];
  return 0;
}

u16 acInitGranularityList(GuiParms* g) {
  AC_FUNCTION("acInitGranularityList");
  g->pMmApiInfo = reinterpret_cast<MmApiInfo*>(g->ulCreateParm);
  if (!g->pMmApiInfo) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  const u32 checkpoints = panel(g)->usPositionCheckpoints;
  // The length is divided by the intervals between checkpoints, one fewer than the checkpoints, so
  // at least two are needed.
  if (checkpoints <= 1) {
    fn.value(1, "Incorrect position checkpoints", checkpoints);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  const MciInfo* m = mci(g);
  GranularityBound upper = {}, lower = {};
  u16 rc = acGetGranularityUpperBound(m->ulTimeFormat, m->ulLength / (checkpoints - 1), &upper);
  if (!rc) rc = acGetGranularityLowerBound(g->pMmApiInfo, &lower);
  if (rc) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  // An upper bound of 0 frames, when the length is less than the number of intervals, clears the
  // lower bound too, which tells createFrameList to offer no increment.
  if (lower.usLevel == upper.usLevel && upper.usValue == 0) lower.usValue = 0;
  HWND list = GetDlgItem(g->hwnd, kListId);
  if (m->ulTimeFormat == QRVN_TF_MILLISECONDS) return fn.ret(createTimeList(g, list, lower, upper));
  return fn.ret(createFrameList(g, list, lower, upper));
}

// Takes the choice from the text of the selected entry, not its position, and stores level and
// increment in the MciInfo. The failing paths return before either is written.
u16 acSelectGranularity(GuiParms* g) {
  AC_FUNCTION("acSelectGranularity");
  if (!info(g)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  HWND list = GetDlgItem(g->hwnd, kListId);
  const i32 index = bdListBoxSelection(list, 0);
  char text[kTextSize] = "";
  if (index >= 0) {
    const LRESULT len = SendMessageA(list, LB_GETTEXTLEN, index, 0);
    // LB_GETTEXTLEN leaves out the terminating null, so 19 characters are the most that fit; a
    // longer entry counts as no selection.
    if (len > 0 && len < kTextSize) SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  }
  if (!*text) {
    fn.text(1, "No slider increment is selected.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  MciInfo* m = mci(g);
  char none[kTextSize];
  loadUnit(UNIT_NONE, none);
  if (strcmp(text, none) == 0) {
    m->usGranularityLevel = AC_GRAN_NONE;
    m->ulGranularity = m->ulLength / checkpointDivisor(g);
    return fn.ret<u16>(0);
  }
  if (m->ulTimeFormat == QRVN_TF_MILLISECONDS) {
    u16 level, value;
    if (cutBeforeUnit(text, UNIT_MINUTES)) {
      level = AC_GRAN_MINUTES;
      value = static_cast<u16>(atoi(text));
    } else if (cutBeforeUnit(text, UNIT_SECONDS)) {
      // Tenths and seconds share a unit, so the point decides: for "0.5" the digits after it give
      // 5 tenths, stored as 500 ms.
      const char* point = strchr(text, '.');
      level = point ? AC_GRAN_TENTHS : AC_GRAN_SECONDS;
      value = static_cast<u16>(atoi(point ? point + 1 : text));
    } else {
      return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
    }
    u32 ms = 0;
    if (acConvertGranularityToMciTimeFormat(m->ulTimeFormat, level, value, &ms)) return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
    m->usGranularityLevel = level;
    m->ulGranularity = ms;
    return fn.ret<u16>(0);
  }
  if (m->ulTimeFormat == QRVN_TF_FRAMES) {
    // The singular unit is looked for in plural entries too, so they match only when the plural's
    // text contains it.
    if (cutBeforeUnit(text, UNIT_FRAME)) {
      m->usGranularityLevel = AC_GRAN_FRAMES;
      m->ulGranularity = static_cast<u32>(atoi(text));
    }
    return fn.ret<u16>(0);
  }
  return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
}

// Step 1 fills the list, step 2 stores the selection, and other steps do nothing. A failure closes
// the dialog and returns AC_RC_GRANULARITY_FAILED in place of the helper's code.
u16 acSetGranularityActions(GuiParms* g, u16 usStep) {
  AC_FUNCTION("acSetGranularityActions");
  // The dialog by its window: the box below may outlive its block.
  const HWND dialog = g->hwnd;
  u16 rc = 0;
  if (usStep == 1) {
    rc = acInitGranularityList(g);
  } else if (usStep == 2) {
    rc = acSelectGranularity(g);
    if (rc) aeShowMessage(g, 6074);
  } else {
    return fn.ret<u16>(0);
  }
  if (rc) {
    // Posted rather than sent, so the close waits in the queue instead of running inside this
    // call.
    PostMessageA(dialog, WM_CLOSE, 0, 0);
    return fn.ret<u16>(AC_RC_GRANULARITY_FAILED);
  }
  return fn.ret<u16>(0);
}
