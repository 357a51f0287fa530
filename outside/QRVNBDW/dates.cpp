// The user's date order, date texts in that order, and time texts.
#include <windows.h>
#include <stdio.h>
#include <stdlib.h>

#include "qrvnbdw.h"

// Turns dates and times into fixed-width texts, checking the ranges first. The date text asks
// bdGetDateOrder for its layout on each call, so a changed setting takes effect at once. The time
// text has one fixed layout.
extern "C" uint16_t bdGetDateOrder(uint16_t* pusOrder) {
  if (!pusOrder) return BD_BAD_ARGUMENT;
  char buf[16];
  DWORD n = GetEnvironmentVariableA("QRVN_DATE_ORDER", buf, sizeof buf);
  if (n == 0 || n >= sizeof buf) {
    // LOCALE_IDATE gives exactly the three orders: "0", "1" or "2".
    if (!GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_IDATE, buf, sizeof buf)) return BD_FAILED;
  }
  // Exactly one digit from 0 to 2 is accepted: "3" and "12" both fail before *pusOrder is written.
  if ((buf[0] < '0' || buf[0] > '2') || buf[1]) return BD_FAILED;
  *pusOrder = static_cast<uint16_t>(buf[0] - '0');
  return BD_OK;
}

extern "C" uint16_t bdGetDateString(uint8_t ucDay, uint8_t ucMonth, uint16_t usYear, char* pszText) {
  if (!pszText) return BD_BAD_ARGUMENT;
  pszText[0] = 0;
  // A year above 9999 would need a fifth digit, and the buffer holds just ten characters and the
  // zero.
  if (ucDay == 0 || ucDay > 31 || ucMonth == 0 || ucMonth > 12 || usYear > 9999) return BD_BAD_ARGUMENT;
  uint16_t order = 0;
  // An unusable order setting does not fail the date; it falls back to month first.
  if (bdGetDateOrder(&order)) order = 0;
  const unsigned d = ucDay, m = ucMonth, y = usYear;
  switch (order) {
    case 1: snprintf(pszText, BD_DATE_TEXT_SIZE, "%02u.%02u.%04u", d, m, y); break;
    case 2: snprintf(pszText, BD_DATE_TEXT_SIZE, "%04u-%02u-%02u", y, m, d); break;
    default: snprintf(pszText, BD_DATE_TEXT_SIZE, "%02u/%02u/%04u", m, d, y); break;
  }
  return BD_OK;
}

extern "C" uint16_t bdGetTimeString(uint8_t ucHours, uint8_t ucMinutes, uint8_t ucSeconds, char* pszText) {
  if (!pszText) return BD_BAD_ARGUMENT;
  pszText[0] = 0;
  if (ucHours > 23 || ucMinutes > 59 || ucSeconds > 59) return BD_BAD_ARGUMENT;
  snprintf(pszText, BD_TIME_TEXT_SIZE, "%02u:%02u:%02u", unsigned(ucHours), unsigned(ucMinutes), unsigned(ucSeconds));
  return BD_OK;
}
