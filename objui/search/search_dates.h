// Date entry of a search criterion: three texts with spin arrows (vertical
// scroll bars) whose positions are the day, the month and the year, placed
// in the user's date order.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"
#include "settings_view_block.h"

constexpr int DATE_YEAR_MIN = 1900, DATE_YEAR_MAX = 2999;

// The text and scroll-bar ids of each part, as the date order placed them.
struct DateControls {
  int iDayText, iDaySpin;
  int iMonthText, iMonthSpin;
  int iYearText, iYearSpin;
};
// Recomputed by maInitDate; month-day-year until then.
extern DateControls DateControlIds;

// Places the parts by the order (0 month-day-year, 1 day-month-year, 2
// year-month-day): the first part on 3053/3059, the second on 3054/3060,
// the third on 3055/3061.
void maAssignDateControls(u16 usOrder);
// Today's date in the three parts, their ranges set (day 1-31, month 1-12,
// year 1900-2999).
void maSetDateParts(HWND hwnd, u32 ulDay, u32 ulMonth, u32 ulYear);
// The parts set to the server's date (maSetDateParts), the day kept to the
// month; the code of the date's reading, which the caller shows.
u16 maSetDatePartsToToday(SettingsViewBlock* pBlock);
// Whether the parts make a date of the allowed years.
bool maDateIsValid(HWND hwnd);
// The three texts written from the positions.
void maShowDateParts(HWND hwnd);
// Notification of a date text that asks to take its part again.
constexpr int DATE_TEXT_CHANGED = 525;
// Whether the id is one of the three texts, or one of the three spin arrows.
bool maIsDateText(int iControlId);
bool maIsDateSpin(int iControlId);
// A click on a spin arrow: code 0 raises the part by 1, code 1 lowers it;
// then the day's range is kept to the month. false when the id is no part.
bool maStepDatePart(SettingsViewBlock* pBlock, int iControlId, int iScrollCode);

#ifdef __cplusplus
extern "C" {
#endif

// The user's date order from QRVNBDW; when it cannot be had, the
// assignment stays as it was.
void maInitDate(void);
u32 maGetMaxDay(u32 ulMonth, u32 ulYear);
// Sets the day's range to 1..days of the month unless the day itself was
// the part changed (iChangedId, 0 for none).
u32 maConstrainDate(SettingsViewBlock* pBlock, int iYearId, int iMonthId, int iDayId, int iChangedId);
// "YYYYMMDD" of the parts into pszText (9 bytes).
u32 maGetCriteriaDate(SettingsViewBlock* pBlock, int iYearId, int iMonthId, int iDayId, char* pszText);

#ifdef __cplusplus
}
#endif
