// Devices that are not modelled: the system's MCI by command messages.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <qrvn/layout.h>

namespace amw::mci {

// An MCI error as a nonzero u16 code; 0 stays 0.
uint16_t code(DWORD rc);

uint16_t status(uint16_t id, uint32_t item, uptr* value);
uint16_t play(uint16_t id, HWND notify, uint32_t from, uint32_t to);
// MCI_PAUSE, MCI_STOP, MCI_RESUME and the like, notifying the window if any.
uint16_t command(uint16_t id, UINT message, HWND notify);
uint16_t seek(uint16_t id, uint32_t mode, uint32_t position);
uint16_t timeFormat(uint16_t id, uint32_t format);
uint16_t record(uint16_t id, HWND notify, uint32_t mode);

}  // namespace amw::mci
