// QRVNAMW: the maker's media device services. Devices that a test defines
// (amwDefineDevice) are modelled here: type, alias, length, frames per
// second, time format, position, mode and a pending notification, with play
// and record advancing in virtual time (amwAdvance). Every other device id
// goes to the system's MCI. Every entry answers a u16 code, 0 = success, or
// the code a test scripted (call_log.h); every call is logged.
#pragma once
#include <windows.h>
#include <stdint.h>

#include <qrvn/mm_records.h>

#ifdef __cplusplus
extern "C" {
#endif

// MCI modes (status item 4) and notification flags (wParam of 953).
enum AmwModes {
  AMW_MODE_NOT_READY = 524,
  AMW_MODE_STOPPED = 525,
  AMW_MODE_PLAYING = 526,
  AMW_MODE_RECORDING = 527,
  AMW_MODE_SEEKING = 528,
  AMW_MODE_PAUSED = 529,
};
enum AmwNotifyFlags { AMW_NOTIFY_SUCCESSFUL = 1, AMW_NOTIFY_SUPERSEDED = 2, AMW_NOTIFY_ABORTED = 4 };
enum AmwStatusItems { AMW_ITEM_LENGTH = 1, AMW_ITEM_MODE = 4, AMW_ITEM_DISPLAY_WINDOW = 0x4001 };

// #3 (device id, 0, 2, 0, out list): the device's list of valid options
// for a property-sheet page (a QRVNBDW list); here always none.
uint16_t amwDeviceOptions(uint16_t usDeviceId, uint32_t ulB, uint32_t ulKind, uint32_t ulD, void** ppList);

// #6: MCI status of the device: item 1 the length and 4 the mode; 0x4001
// the device's display window (a window of its own); other items are the
// device's settings (-1 = none). The answer is pointer-sized, so that a
// window fits.
uint16_t amwStatus(uint16_t usDeviceId, uint32_t ulItem, uint32_t, HWND hwndNotify, uptr* pulValue);
// #13: play from the position (-1: the current one) to the end offset (0:
// the end); completion notifies the window.
uint16_t amwPlay(MciInfo* pMci, HWND hwndNotify, uint32_t ulFrom, uint32_t ulTo);
uint16_t amwPause(MciInfo* pMci, HWND hwndNotify);   // #14
// #15: stops; a pending notification is posted ABORTED to its window, or
// dropped when the window given here is 0.
uint16_t amwStop(MciInfo* pMci, HWND hwndNotify);
uint16_t amwResume(MciInfo* pMci, HWND hwndNotify);  // #16
// #17: mode 0 to the position, 1 to the end, 2 to the start; a playing
// device keeps playing.
uint16_t amwSeek(MciInfo* pMci, uint32_t, uint32_t ulMode, uint32_t ulPosition);
// #19: posts 971 (wParam the device id, lParam the position) to the window
// each time play passes a multiple of the interval (time-format units).
uint16_t amwPositionAdvice(MciInfo* pMci, HWND hwnd, uint32_t ulInterval);
uint16_t amwGetPosition(MciInfo* pMci, HWND, uint32_t* pulPosition);       // #20
uint16_t amwSetTimeFormat(MciInfo* pMci, HWND, uint32_t ulTimeFormat);     // #27: 0 ms, 3 frames
uint16_t amwRecord(MciInfo* pMci, HWND hwndNotify, uint32_t ulMode);       // #43
uint16_t amwSendString(const char* pszCommand, HWND hwndNotify, uint32_t); // #77
uint16_t amwRequestDevice(MciInfo* pMci, HWND hwnd);                        // #21: the device for the window
uint16_t amwDrawInto(uint16_t usDeviceId, HWND hwnd);                       // #36: the device draws into the window
uint16_t amwRealizePalette(uint16_t usDeviceId);                            // #80
uint16_t amwSetKeyColour(uint16_t usDeviceId, uint32_t, HDC hdc, uint32_t);    // #81

// Edits of the device's data (#37 delete, #38 copy, #39 cut the range from
// .. to in time-format units; #40 paste at the position), live input (#41;
// #73 live video of an overlay device), a grabbed frame (#72), and a file
// loaded into the device (#9) and shown (#29).
uint16_t amwDeleteRange(MciInfo* pMci, uint32_t, uint32_t ulFrom, uint32_t ulTo);  // #37
uint16_t amwCopyRange(MciInfo* pMci, uint32_t, uint32_t ulFrom, uint32_t ulTo);    // #38
uint16_t amwCutRange(MciInfo* pMci, uint32_t, uint32_t ulFrom, uint32_t ulTo);     // #39
uint16_t amwPaste(MciInfo* pMci, uint32_t);                                        // #40
uint16_t amwLiveInput(uint16_t usDeviceId, HWND hwnd, uint32_t ulA, uint32_t ulB); // #41
uint16_t amwLiveVideo(uint16_t usDeviceId, HWND hwndDisplay, HWND hwnd);           // #73
uint16_t amwCaptureFrame(uint16_t usDeviceId, HWND hwndDisplay, HWND hwnd);        // #72
uint16_t amwLoadFile(uint16_t usDeviceId, const char* pszPath, HWND hwnd);         // #9
uint16_t amwShowLoaded(MciInfo* pMci, HWND hwnd);                                  // #29
// #5: the type of a device (a modelled device's, else QRVN_DEV_OTHER).
uint16_t amwDeviceType(uint16_t usDeviceId, uint32_t, uint16_t* pusType);
// #44: the device's data saved to the file.
uint16_t amwSave(MciInfo* pMci, HWND hwnd, uint32_t, const char* pszPath);
uint16_t amwSetVolume(MciInfo* pMci, HWND hwnd, uint32_t ulVolume);      // #60
uint16_t amwVideoOff(MciInfo* pMci, HWND hwnd);                           // #64
uint16_t amwWaveSettings(MciInfo* pMci, uint32_t ulFlags);                // #78
// #79: a device object wound to the offset, 1 forward, 2 back.
uint16_t amwWind(MciInfo* pMci, HWND hwnd, uint32_t, uint32_t ulOffset, uint32_t ulDirection);

// Still images of the presentation window (the block's ImageInfo):
uint16_t amwPaintImage(GuiParms* pBlock);      // #32: centred in the client area
uint16_t amwCloseDisplay(GuiParms* pBlock);    // #35
uint16_t amwLoadImage(GuiParms* pBlock);       // #61: the object's bitmap file, two handles
uint16_t amwFreeImage(ImageInfo* pImage);      // #62: each distinct handle closed once
uint16_t amwFitImage(GuiParms* pBlock);        // #75: display size := client size

// ---- the device model, by name ----
struct AmwDeviceModel {
  uint16_t usType;      // MmDeviceTypes
  char szAlias[25];
  uint32_t ulLengthMs;
  uint32_t ulFramesPerSecond;
};
void amwDefineDevice(uint16_t usDeviceId, const AmwDeviceModel* pModel);
// Virtual time passes for every playing or recording device.
void amwAdvance(uint32_t ulMilliseconds);
// Play or recording of the device ends now (953 with flag 1).
void amwComplete(uint16_t usDeviceId);
void amwSetSetting(uint16_t usDeviceId, uint32_t ulItem, uint32_t ulValue);
void amwResetDevices(void);
// The host's close of a defined device (as MCI's close: a notification
// still awaited is posted ABORTED, the display window goes). The id is then
// no modelled device any more: its calls go to the system's MCI. 0, or
// MCIERR_INVALID_DEVICE_ID for an id that is not open.
uint16_t amwCloseDevice(uint16_t usDeviceId);
// Defined devices not yet closed.
uint32_t amwOpenDeviceCount(void);

#ifdef __cplusplus
}
#endif
