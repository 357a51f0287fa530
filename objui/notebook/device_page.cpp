// The notebook's device page: the server device of a device object
// (attribute 19) and, for devices that take one, a time format with a
// start and an end time (attribute 20).
#define QRVN_MODULE "device_page"
#include <stdlib.h>
#include <string.h>

#include <initializer_list>
#include <string>

#include "growing_list.h"
#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/object_devices.h"
#include "qrvn/object_files.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "strings.h"

namespace {

constexpr u32 kEditMask = 0x79;
// Counted in rows; queryDevices turns them into bytes. The full list starts with room for 100 rows
// and grows by 10.
constexpr u32 kRowsAtFirst = 100, kRowsMore = 10;
// The stored times are exactly this long, padded with blanks and without a terminator, so each
// text buffer for them needs one character more.
constexpr u32 kTimeLength = 12;
constexpr u32 kTypeTimedA = 0x201, kTypeTimedB = 0x202;

// How a time is checked: digits alone, up to three or up to four fields parted by colons, or not
// at all.
enum TimeValidation : u16 { TIME_DIGITS = 0, TIME_THREE_FIELDS = 1, TIME_FOUR_FIELDS = 2, TIME_ANY = 3 };

#pragma pack(push, 1)
struct TimeFormatRow {
  u16 usLabelId;
  u16 usValidation;
  char chCode;
};
#pragma pack(pop)
// A row's position is also its item index in the format combo box and the row number given to
// maValidTimeFormat, so the box must keep the order of insertion. The chCode character is what
// attribute 20 stores; the position itself is never stored.
const TimeFormatRow TimeFormatTable[] = {
    {STR_TIME_FORMAT_FIRST + 0, TIME_ANY, '0'},          {STR_TIME_FORMAT_FIRST + 1, TIME_DIGITS, '1'},
    {STR_TIME_FORMAT_FIRST + 2, TIME_THREE_FIELDS, '2'}, {STR_TIME_FORMAT_FIRST + 3, TIME_FOUR_FIELDS, '3'},
    {STR_TIME_FORMAT_FIRST + 4, TIME_DIGITS, '4'},       {STR_TIME_FORMAT_FIRST + 5, TIME_DIGITS, '5'},
};
constexpr u16 kTimeFormatRows = sizeof TimeFormatTable / sizeof *TimeFormatTable;

// szDevice and format hold the values last read from or written to the server. The apply step
// compares the controls with them to decide what to send.
struct DevicePageData {
  PageDataHead head;
  char szDevice[37];
  DeviceTimeFormat format;
};

DevicePageData* dataOf(SettingsViewBlock* b) { return static_cast<DevicePageData*>(maPageData(b, SLOT_DEVICE)); }
ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }

// Reads both attributes before the data goes into the slot. When either read fails the block is
// freed and the slot is not touched, so the other functions never meet half-read data.
bool retrieveDeviceInfo(SettingsViewBlock* b) {
  auto* d = static_cast<DevicePageData*>(maNewPageData(b, sizeof(DevicePageData)));
  if (!d) return false;
  SettingsViewData* view = maNotebookView(b);
  const char* id = view->pRecord->pszObjectId;
  u16 rc = ooRtvObjectAttribute(1, CurrentConversation, id, ATTR_DEVICE, sizeof d->szDevice, nullptr, nullptr,
                                d->szDevice);
  if (rc == 0)
    rc = ooRtvObjectAttribute(1, CurrentConversation, id, ATTR_DEVICE_TIME_FORMAT, sizeof d->format, nullptr, nullptr,
                              &d->format);
  d->szDevice[sizeof d->szDevice - 1] = 0;
  d->format.chNul = 0;
  if (rc != 0) {
    free(d);
    if (QRVN_ERRPT("MA", "RETRIEVE_ERROR"))
      maDisplayKDXMessage(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, view->pRecord->pszName,
                          STR_CAPTION_READ_SETTINGS, rc);
    return false;
  }
  view->pPages->apSlot[SLOT_DEVICE] = d;
  return true;
}

// The server's devices, read whole (or those of one name).
GrowingResult queryDevices(const char* pszDevice, u32 ulRowsAtFirst) {
  // The sizes are in bytes, made from row counts. The caller owns pBuffer and must free it, also
  // after an error.
  return maGrowingRead(
      ulRowsAtFirst * sizeof(DeviceRow), kRowsMore * sizeof(DeviceRow), sizeof(DeviceRow),
      [&](u32 len, void* buf, u32* needed, u32* count) {
        return ooQryDevices(1, CurrentConversation, pszDevice, 1, len, needed, count, buf);
      },
      maCheckedRealloc);
}

// False when the query failed or the list refused a name; the message has been dealt with here, so
// the caller only has to stop.
bool fillAvailDeviceList(SettingsViewBlock* b, HWND page) {
  QRVN_FUNCTION("MA", "maFillAvailDeviceCombo");
  GrowingResult rows = queryDevices(nullptr, kRowsAtFirst);
  const char* name = recordOf(b)->pszName;
  bool ok = rows.usRc == 0;
  if (rows.fNoMemory) {
    if (QRVN_ERRPT("MA", "REALLOC_ERROR"))
      maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, name, STR_CAPTION_DEVICES, STR_MSG_NO_MEMORY, nullptr);
  } else if (!ok && QRVN_ERRPT("MA", "QUERY_ERROR")) {
    maDisplayKDXMessage(HostModule, page, MSG_STYLE_ERROR, name, STR_CAPTION_DEVICES, rows.usRc);
  }
  HWND list = GetDlgItem(page, CTL_DEVICE_LIST);
  // Emptied even after a failed query, so that names from an earlier fill do not stay on show.
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  const auto* row = static_cast<const DeviceRow*>(rows.pBuffer);
  for (u32 i = 0; ok && i < rows.ulCount; ++i) {
    // The name fills a fixed field that need not end in a zero, so it is copied into a zeroed
    // buffer one character longer.
    char device[sizeof row->achDevice + 1] = {};
    memcpy(device, row[i].achDevice, sizeof row->achDevice);
    // LB_ERR and LB_ERRSPACE are both negative. Either one ends the loop, and the names added so
    // far stay in the list.
    if (SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(device)) < 0) {
      ok = false;
      if (QRVN_ERRPT("MA", "COMBO_ERROR"))
        maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, name, STR_CAPTION_DEVICES, STR_MSG_COMBO_FAILED, nullptr);
    }
  }
  free(rows.pBuffer);
  return fn.ret(ok);
}

// Empty when no item is selected or the text would not fit. LB_GETTEXTLEN does not count the
// terminator, so 63 characters still fit into the 64.
std::string selectedDevice(HWND page) {
  HWND list = GetDlgItem(page, CTL_DEVICE_LIST);
  const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  char device[64] = {};
  if (index >= 0 && SendMessageA(list, LB_GETTEXTLEN, index, 0) < static_cast<LRESULT>(sizeof device))
    SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(device));
  return device;
}

// Whether the device takes a time format: a row flagged yes of one of the
// two types.
bool takesTimeFormat(const std::string& device) {
  if (device.empty()) return false;
  // Asks the server again by name, with room for one row to begin with. A failed query shows no
  // message and counts as no. With several rows, one that matches is enough.
  GrowingResult rows = queryDevices(device.c_str(), 1);
  bool takes = false;
  const auto* row = static_cast<const DeviceRow*>(rows.pBuffer);
  for (u32 i = 0; rows.usRc == 0 && i < rows.ulCount; ++i) {
    const char flag = row[i].chFlag;
    takes = takes || ((flag == 'Y' || flag == 'y' || flag == '1') &&
                      (row[i].ulDeviceType == kTypeTimedA || row[i].ulDeviceType == kTypeTimedB));
  }
  free(rows.pBuffer);
  return takes;
}

void enableDeviceFields(SettingsViewBlock* b, HWND page) {
  // The mask is tested first, so a user who may not edit causes no device query.
  const bool on = (recordOf(b)->ulMask & kEditMask) == kEditMask && takesTimeFormat(selectedDevice(page));
  for (int id : {CTL_DEVICE_FORMAT, CTL_DEVICE_START, CTL_DEVICE_END}) EnableWindow(GetDlgItem(page, id), on);
}

// A time of the stored format: its 12 characters, stripped.
std::string timeText(const char* pach) {
  // Blank padding goes with the strip: "12:30" and seven blanks becomes "12:30", and twelve blanks
  // become an empty text.
  char text[kTimeLength + 1] = {};
  memcpy(text, pach, kTimeLength);
  return ogStrStrip(text);
}

// The item whose text is the device name as it stands (the list's own
// search ignores case, and device names differ by it), or -1.
LRESULT deviceItem(HWND list, const char* pszDevice) {
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  // An empty name skips the loop and yields -1, which clears the selection when passed to
  // LB_SETCURSEL.
  for (LRESULT i = 0; pszDevice[0] && i < n; ++i) {
    char text[sizeof DevicePageData::szDevice + 1] = {};
    // LB_GETTEXT takes no buffer size, so longer texts have to be passed over before it is called.
    // They could not equal a name of at most 36 characters anyway.
    if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof text)) continue;
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    if (strcmp(text, pszDevice) == 0) return i;
  }
  return -1;
}

void resetDevicePage(SettingsViewBlock* b, DevicePageData* d, HWND page) {
  HWND list = GetDlgItem(page, CTL_DEVICE_LIST);
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(deviceItem(list, d->szDevice)), 0);
  // A zero chFormat means no format is stored: the first row is selected and both times are left
  // empty.
  if (d->format.chFormat) {
    // A code in no row leaves the format unselected.
    int row = -1;
    for (u16 i = 0; i < kTimeFormatRows; ++i)
      if (TimeFormatTable[i].chCode == d->format.chFormat) row = i;
    SendDlgItemMessageA(page, CTL_DEVICE_FORMAT, CB_SETCURSEL, row, 0);
    SetDlgItemTextA(page, CTL_DEVICE_START, timeText(d->format.achStart).c_str());
    SetDlgItemTextA(page, CTL_DEVICE_END, timeText(d->format.achEnd).c_str());
  } else {
    SendDlgItemMessageA(page, CTL_DEVICE_FORMAT, CB_SETCURSEL, 0, 0);
    SetDlgItemTextA(page, CTL_DEVICE_START, "");
    SetDlgItemTextA(page, CTL_DEVICE_END, "");
  }
  // Has to come after the selection above, because the device selected decides whether the time
  // fields are enabled.
  enableDeviceFields(b, page);
}

// A time of the form for the selected row, stripped, into the format at
// the place; false after message 2490.
bool takeTime(SettingsViewBlock* b, HWND page, int iControlId, u16 usRow, char* pachAt) {
  char text[kTimeLength + 1] = {};
  GetDlgItemTextA(page, iControlId, text, sizeof text);
  ogStrStrip(text);
  if (!maValidTimeFormat(text, usRow) && QRVN_ERRPT("MA", "INVALID_TIME")) {
    maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_SAVE_SETTINGS,
                       STR_MSG_INVALID_TIME, nullptr);
    return false;
  }
  // Copies the characters without the terminator, so the caller must have filled the place with
  // blanks: "12:30" overwrites five of them and seven remain as padding.
  memcpy(pachAt, text, strlen(text));
  return true;
}

bool setAttribute(SettingsViewBlock* b, HWND page, u16 usAttribute, const char* pszValue) {
  const ObjectRecord* r = recordOf(b);
  const u16 rc = ooSetObjectAttribute(1, CurrentConversation, r->pszObjectId, usAttribute, 0, pszValue, nullptr);
  if (rc == 0 || !QRVN_ERRPT("MA", "SET_ERROR")) return true;
  maDisplayKDXMessage(HostModule, page, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
  return false;
}

}  // namespace

// Tests characters only, with no limit on the value. An empty text passes, so a time may be left
// out.
extern "C" u32 maValidLong(const char* pszText) {
  for (const char* p = pszText; *p; ++p)
    if (*p < '0' || *p > '9') return 0;
  return 1;
}

// Steps through the text one character at a time. The first field may have one or two digits,
// later ones need two: "1:30" passes, "12:3" ends in state 3 and fails, "123" fails at its third
// digit. The values are not checked, so "99:99" passes, and so does an empty text.
extern "C" u32 maValidTime(const char* pszText, u32 ulMaxFields) {
  // 0 start, 1 one digit, 2 two digits, 5 after a colon, 3 one digit after
  // a colon, 4 two digits after a colon.
  int state = 0;
  u32 fields = 1;
  for (const char* p = pszText; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      // Indexed by the present state; -1 refuses the digit. The function returns as soon as the
      // state is negative, so the index never is.
      static const int next[] = {1, 2, -1, 4, -1, 3};
      state = next[state];
    } else if (*p == ':' && (state == 1 || state == 2 || state == 4)) {
      state = 5;
      ++fields;
    } else {
      state = -1;
    }
    if (state < 0) return 0;
  }
  // Each colon opened a field, so "12:30:00" counts three and fails where only two are allowed.
  return state != 3 && fields <= ulMaxFields;
}

// A row outside the table is refused; the row marked TIME_ANY accepts whatever was typed.
extern "C" u32 maValidTimeFormat(const char* pszText, u32 ulRow) {
  if (ulRow >= kTimeFormatRows) return 0;
  switch (TimeFormatTable[ulRow].usValidation) {
    case TIME_DIGITS: return maValidLong(pszText);
    case TIME_THREE_FIELDS: return maValidTime(pszText, 3);
    case TIME_FOUR_FIELDS: return maValidTime(pszText, 4);
    default: return 1;
  }
}

void maInitDevicePage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitDevicePage");
  WaitCursor wait;
  auto* d = static_cast<DevicePageData*>(maPageDataToShow(b, SLOT_DEVICE, retrieveDeviceInfo));
  if (!d) return;
  HWND page = b->hwndCurrent;
  // Leaving here skips the recording of the window at the end, so on a first showing
  // maControlsDevicePage ignores the page's commands.
  if (!fillAvailDeviceList(b, page) && QRVN_ERRPT("MA", "GETAVAIL_ERROR")) return;
  HWND combo = GetDlgItem(page, CTL_DEVICE_FORMAT);
  SendMessageA(combo, CB_RESETCONTENT, 0, 0);
  for (const TimeFormatRow& row : TimeFormatTable) {
    char label[256];
    // Ends the loop instead of skipping the row: a gap would move the later items away from their
    // table rows, and the index is used to find the code.
    if (!maLoadStringInto(HostModule, row.usLabelId, label, sizeof label)) {
      QRVN_ERRPT("MA", "L0AD_STRING_ERROR");
      break;
    }
    if (SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(label)) < 0) {
      if (QRVN_ERRPT("MA", "COMBO_ERROR"))
        maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_READ_SETTINGS,
                           STR_MSG_COMBO_FAILED, nullptr);
      break;
    }
  }
  // Matches the buffer in takeTime, which holds twelve characters and the terminator.
  for (int id : {CTL_DEVICE_START, CTL_DEVICE_END}) SendDlgItemMessageA(page, id, EM_LIMITTEXT, kTimeLength, 0);
  resetDevicePage(b, d, page);
  // Recorded last: what the page showed is no change of the user's.
  d->head.hwndPage = page;
  d->head.ulChanged = 0;
}

void maControlsDevicePage(SettingsViewBlock* b) {
  DevicePageData* d = dataOf(b);
  if (!d || !d->head.hwndPage) return;
  // Another device may or may not take a time format, so each command of the list decides anew
  // whether the time fields are enabled.
  if (b->ulControlId == CTL_DEVICE_LIST) enableDeviceFields(b, d->head.hwndPage);
  maPageChanged(b, &d->head);
}

u32 maDeviceSectionChanged(SettingsViewBlock* b) {
  const DevicePageData* d = dataOf(b);
  return d ? d->head.ulChanged : 0;
}

// Sends the device first, then the time format, each only if it differs from the stored value. A
// failure returns 0 with the change flag still set, so the page can be applied again.
u32 maApplyDeviceChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyDeviceChanges");
  DevicePageData* d = dataOf(b);
  if (!d || maNothingToApply(&d->head)) return fn.ret<u32>(1);
  HWND page = d->head.hwndPage;
  const std::string device = selectedDevice(page);
  // An empty name means that nothing is selected, and the device on the server is left alone.
  if (!device.empty() && device != d->szDevice) {
    if (!setAttribute(b, page, ATTR_DEVICE, device.c_str())) return fn.ret<u32>(0);
    // Updated at once, so that if the time format fails below, the next apply does not send the
    // device a second time. The copy stops before the last byte, which retrieveDeviceInfo set to
    // zero.
    strncpy(d->szDevice, device.c_str(), sizeof d->szDevice - 1);
  }
  // Without a format row chosen, attribute 20 stays as it is.
  const LRESULT row = SendDlgItemMessageA(page, CTL_DEVICE_FORMAT, CB_GETCURSEL, 0, 0);
  if (row >= 0 && row < kTimeFormatRows) {
    DeviceTimeFormat format;
    // Blanks first, because takeTime writes only the characters typed. The zero in chNul lets the
    // whole record be passed on as a string.
    memset(&format, ' ', sizeof format);
    format.chNul = 0;
    format.chFormat = TimeFormatTable[row].chCode;
    const u16 r = static_cast<u16>(row);
    // Both times are checked before the format is sent; after an invalid start time the end time
    // is not looked at.
    if (!takeTime(b, page, CTL_DEVICE_START, r, format.achStart) ||
        !takeTime(b, page, CTL_DEVICE_END, r, format.achEnd))
      return fn.ret<u32>(0);
    // The last byte is left out of the comparison.
    if (memcmp(&format, &d->format, sizeof format - 1) != 0) {
      if (!setAttribute(b, page, ATTR_DEVICE_TIME_FORMAT, reinterpret_cast<const char*>(&format)))
        return fn.ret<u32>(0);
      d->format = format;
    }
  }
  d->head.ulChanged = 0;
  return fn.ret<u32>(1);
}
