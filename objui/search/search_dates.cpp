// The date parts of a search criterion.
#define QRVN_MODULE "search_dates"
#include "search_dates.h"

#include <stdio.h>

#include "library_state.h"
#include "object_record.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvnbdw.h"

// The initialiser runs day, month, year, so the day is on the second place and the month on the
// first. All functions here that take no control ids go through this one variable, so only one
// date order is in force at a time.
DateControls DateControlIds = {CTL_DATE_PART_2, CTL_DATE_SPIN_2, CTL_DATE_PART_1, CTL_DATE_SPIN_1, CTL_DATE_PART_3,
                               CTL_DATE_SPIN_3};

namespace {

// The scroll bars hold the date; the texts only show it. GetScrollPos gives 0 when it fails, a
// value that maDateIsValid refuses for each part.
int position(HWND hwnd, int iSpinId) { return GetScrollPos(GetDlgItem(hwnd, iSpinId), SB_CTL); }

// The range goes first because the position is kept within the range in force. Only the second
// call redraws, which avoids painting the bar twice.
void setPart(HWND hwnd, int iSpinId, int iMin, int iMax, int iValue) {
  HWND spin = GetDlgItem(hwnd, iSpinId);
  SetScrollRange(spin, SB_CTL, iMin, iMax, FALSE);
  SetScrollPos(spin, SB_CTL, iValue, TRUE);
}

}  // namespace

void maAssignDateControls(u16 usOrder) {
  const int texts[] = {CTL_DATE_PART_1, CTL_DATE_PART_2, CTL_DATE_PART_3};
  const int spins[] = {CTL_DATE_SPIN_1, CTL_DATE_SPIN_2, CTL_DATE_SPIN_3};
  // The place of the day, the month and the year in each order.
  static const int places[3][3] = {{1, 0, 2}, {0, 1, 2}, {2, 1, 0}};
  // An unknown order keeps the assignment made before, and the table below is not read past its
  // end.
  if (usOrder > 2) return;
  // The three entries are the places of day, month and year, counted from 0. Order 2 has {2, 1,
  // 0}: the day on the third control, the month on the second, the year on the first.
  const int* p = places[usOrder];
  DateControlIds = {texts[p[0]], spins[p[0]], texts[p[1]], spins[p[1]], texts[p[2]], spins[p[2]]};
}

extern "C" void maInitDate(void) {
  QRVN_FUNCTION("MA", "maInitDate");
  u16 order = 0;
  if (bdGetDateOrder(&order) != BD_OK) {
    fn.text(1, "date order not read");
    return;
  }
  maAssignDateControls(order);
}

extern "C" u32 maGetMaxDay(u32 ulMonth, u32 ulYear) {
  switch (ulMonth) {
    case 1: case 3: case 5: case 7: case 8: case 10: case 12: return 31;
    case 2: {
      // Century years are leap years only when 400 divides them: 2000 has 29 days in February,
      // 1900 has 28.
      const bool leap = (ulYear % 4 == 0 && ulYear % 100 != 0) || ulYear % 400 == 0;
      return leap ? 29 : 28;
    }
    // Besides months 4, 6, 9 and 11 this also answers for numbers that are no month, so a caller
    // must check the month itself.
    default: return 30;
  }
}

extern "C" u32 maConstrainDate(SettingsViewBlock* pBlock, int iYearId, int iMonthId, int iDayId, int iChangedId) {
  QRVN_FUNCTION("MA", "maConstrainDate");
  HWND hwnd = pBlock->hwndCurrent;
  // A change of the day can't alter the length of the month, so the range stays. For a new month
  // or year, 31 January moved to February 2023 gets the range 1 to 28 and becomes the 28th.
  if (iChangedId != iDayId) {
    const u32 days = maGetMaxDay(static_cast<u32>(position(hwnd, iMonthId)), static_cast<u32>(position(hwnd, iYearId)));
    // The range keeps the position within it: a day past the month's end
    // becomes its last day.
    SetScrollRange(GetDlgItem(hwnd, iDayId), SB_CTL, 1, static_cast<int>(days), TRUE);
  }
  return fn.ret<u32>(1);
}

extern "C" u32 maGetCriteriaDate(SettingsViewBlock* pBlock, int iYearId, int iMonthId, int iDayId, char* pszText) {
  HWND hwnd = pBlock->hwndCurrent;
  // The remainders hold the parts to four, two and two digits, which with the zero fill the 9
  // bytes exactly: 5 March 2024 gives "20240305". Nothing is checked here; maDateIsValid does
  // that.
  snprintf(pszText, 9, "%04lu%02lu%02lu", static_cast<unsigned long>(position(hwnd, iYearId) % 10000),
           static_cast<unsigned long>(position(hwnd, iMonthId) % 100),
           static_cast<unsigned long>(position(hwnd, iDayId) % 100));
  return 1;
}

// Needs maInitDate to have run if the parts are to stand in the user's order. The day's range is a
// plain 1 to 31 whatever the month, so maConstrainDate must follow.
void maSetDateParts(HWND hwnd, u32 ulDay, u32 ulMonth, u32 ulYear) {
  const DateControls& c = DateControlIds;
  setPart(hwnd, c.iDaySpin, 1, 31, static_cast<int>(ulDay));
  setPart(hwnd, c.iMonthSpin, 1, 12, static_cast<int>(ulMonth));
  setPart(hwnd, c.iYearSpin, DATE_YEAR_MIN, DATE_YEAR_MAX, static_cast<int>(ulYear));
}

u16 maSetDatePartsToToday(SettingsViewBlock* pBlock) {
  char now[32] = {};  // 16 characters and more
  const u16 rc = ooRtvSysDateTime(CurrentConversation, now);
  // Returns before any control is touched, so a failed reading leaves the parts as they were.
  if (rc != 0) return rc;
  now[sizeof now - 1] = 0;
  CtrDate today = {};
  mgStrDateTime2CtrDateTime(now, 0, &today, nullptr);
  maSetDateParts(pBlock->hwndCurrent, today.ucDay, today.ucMonth, today.usYear);
  const DateControls& c = DateControlIds;
  // A changed id of 0 matches no day control, so the day's range is always set here.
  maConstrainDate(pBlock, c.iYearSpin, c.iMonthSpin, c.iDaySpin, 0);
  return 0;
}

bool maDateIsValid(HWND hwnd) {
  const DateControls& c = DateControlIds;
  const int day = position(hwnd, c.iDaySpin), month = position(hwnd, c.iMonthSpin), year = position(hwnd, c.iYearSpin);
  // The month is tested before maGetMaxDay is asked, since that function gives 30 for a number
  // that is no month.
  return month >= 1 && month <= 12 && year >= DATE_YEAR_MIN && year <= DATE_YEAR_MAX && day >= 1 &&
         day <= static_cast<int>(maGetMaxDay(static_cast<u32>(month), static_cast<u32>(year)));
}

void maShowDateParts(HWND hwnd) {
  const DateControls& c = DateControlIds;
  char text[16];
  snprintf(text, sizeof text, "%2d", position(hwnd, c.iDaySpin));
  SetDlgItemTextA(hwnd, c.iDayText, text);
  snprintf(text, sizeof text, "%2d", position(hwnd, c.iMonthSpin));
  SetDlgItemTextA(hwnd, c.iMonthText, text);
  snprintf(text, sizeof text, "%4d", position(hwnd, c.iYearSpin));
  SetDlgItemTextA(hwnd, c.iYearText, text);
}

// Both tests rely on the three ids being consecutive. They ask about places on the dialog, so the
// date order makes no difference.
bool maIsDateText(int id) { return id >= CTL_DATE_PART_1 && id <= CTL_DATE_PART_3; }
bool maIsDateSpin(int id) { return id >= CTL_DATE_SPIN_1 && id <= CTL_DATE_SPIN_3; }

bool maStepDatePart(SettingsViewBlock* pBlock, int iControlId, int iScrollCode) {
  const DateControls& c = DateControlIds;
  HWND hwnd = pBlock->hwndCurrent;
  int spin = 0;
  // A text and its arrows lead to the same scroll bar, because the bar holds the value of the
  // part.
  if (iControlId == c.iDaySpin || iControlId == c.iDayText) spin = c.iDaySpin;
  if (iControlId == c.iMonthSpin || iControlId == c.iMonthText) spin = c.iMonthSpin;
  if (iControlId == c.iYearSpin || iControlId == c.iYearText) spin = c.iYearSpin;
  if (!spin) return false;
  // Only the arrows move the position. A notification from a text passes through and just has the
  // day's range set again, whatever its code.
  if (iControlId == spin && (iScrollCode == SB_LINEUP || iScrollCode == SB_LINEDOWN)) {
    const int step = iScrollCode == SB_LINEUP ? 1 : -1;
    // The range of the bar stops the step at either end: December raised by 1 stays 12 and does
    // not carry into the year. The texts are not rewritten here; maShowDateParts does that.
    SetScrollPos(GetDlgItem(hwnd, spin), SB_CTL, position(hwnd, spin) + step, TRUE);
  }
  maConstrainDate(pBlock, c.iYearSpin, c.iMonthSpin, c.iDaySpin, spin);
  return true;
}
