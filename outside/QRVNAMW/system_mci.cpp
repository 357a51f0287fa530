/*
 * Passes device commands to the system's MCI. Each call fills a zeroed parameter block, sets the
 * flags for the fields that count, and reduces the result to a 16-bit code. Play, record and the
 * generic command ask for a notice when they are given a window; seek and the time format wait for
 * the device instead. No state is kept between calls.
 */
#include "system_mci.h"

#include <mmsystem.h>

namespace amw::mci {

// An error whose low word is 0 would look like success once cut to 16 bits, so it becomes 1:
// 0x00010000 gives 1.
uint16_t code(DWORD rc) { return rc ? (LOWORD(rc) ? LOWORD(rc) : 1) : 0; }

namespace {

DWORD notifyFlag(HWND notify) { return notify ? MCI_NOTIFY : 0; }

DWORD_PTR callback(HWND notify) { return reinterpret_cast<DWORD_PTR>(notify); }

}  // namespace

uint16_t status(uint16_t id, uint32_t item, uptr* value) {
  MCI_STATUS_PARMS p = {};
  p.dwItem = item;
  const uint16_t rc = code(mciSendCommandA(id, MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&p)));
  // On failure the caller's value is left untouched.
  if (!rc) *value = p.dwReturn;
  return rc;
}

uint16_t play(uint16_t id, HWND notify, uint32_t from, uint32_t to) {
  MCI_PLAY_PARMS p = {};
  p.dwCallback = callback(notify);
  DWORD flags = notifyFlag(notify);
  // All bits set means play from the current position, so no start is passed.
  if (from != 0xFFFFFFFFu) {
    p.dwFrom = from;
    flags |= MCI_FROM;
  }
  // An end of 0 means play to the end of the data, so MCI_TO is left out.
  if (to) {
    p.dwTo = to;
    flags |= MCI_TO;
  }
  return code(mciSendCommandA(id, MCI_PLAY, flags, reinterpret_cast<DWORD_PTR>(&p)));
}

uint16_t command(uint16_t id, UINT message, HWND notify) {
  MCI_GENERIC_PARMS p = {};
  p.dwCallback = callback(notify);
  return code(mciSendCommandA(id, message, notifyFlag(notify), reinterpret_cast<DWORD_PTR>(&p)));
}

uint16_t seek(uint16_t id, uint32_t mode, uint32_t position) {
  MCI_SEEK_PARMS p = {};
  DWORD flags = MCI_WAIT;
  if (mode == 1) {
    flags |= MCI_SEEK_TO_END;
  } else if (mode == 2) {
    flags |= MCI_SEEK_TO_START;
  } else {
    p.dwTo = position;
    flags |= MCI_TO;
  }
  return code(mciSendCommandA(id, MCI_SEEK, flags, reinterpret_cast<DWORD_PTR>(&p)));
}

uint16_t timeFormat(uint16_t id, uint32_t format) {
  MCI_SET_PARMS p = {};
  p.dwTimeFormat = format == 3 ? MCI_FORMAT_FRAMES : MCI_FORMAT_MILLISECONDS;
  return code(mciSendCommandA(id, MCI_SET, MCI_SET_TIME_FORMAT | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&p)));
}

uint16_t record(uint16_t id, HWND notify, uint32_t mode) {
  MCI_RECORD_PARMS p = {};
  p.dwCallback = callback(notify);
  DWORD flags = notifyFlag(notify);
  // Any other mode sets neither flag and leaves the choice to the device.
  if (mode == 256) flags |= MCI_RECORD_INSERT;
  if (mode == 512) flags |= MCI_RECORD_OVERWRITE;
  return code(mciSendCommandA(id, MCI_RECORD, flags, reinterpret_cast<DWORD_PTR>(&p)));
}

}  // namespace amw::mci
