// The control panel's core: its initialisation and preparation for the
// object, the position slider's arithmetic (arm positions 0..110), the
// position-change interval and timers, the time format, the record mode and
// the first presentation.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// Internal functions have C names, so that the test build can export them.
extern "C" {

u16 acInitializeCtlPanel(GuiParms* g);                        // 13
u16 acPrepareForProcess(GuiParms* g);                         // 1
u16 acVolumeCtlChangeActions(GuiParms* g);                    // 5
u16 acChangeTimeFormatActions(GuiParms* g, u32 ulFormat);     // 9
u16 acSetGranularityActions(GuiParms* g, u16 usStep);         // 10
u16 acHandleTimerEvents(GuiParms* g);                         // 11
u16 acSetDefaultRecordMode(GuiParms* g);                      // 39
u16 acChangeRecordMode(GuiParms* g);                          // 38
u16 acSizeMciWindowActions(GuiParms* g);                      // 49

// ---- slider arithmetic ----
// Arm -2 means the end (110), -1 the start (0); nothing without the control.
u16 acSetSliderArmPosition(HWND hwndPanel, u16 usControlId, i32 lArm);
u16 acCalcSliderArmPos(GuiParms* g, u32 ulUnused, u32* pulArm);
u16 acCalcPosInObject(GuiParms* g, u32 ulArm, u32* pulPosition);
// The arm of a position of an object of the length (0 for length 0).
u32 acArmOfPosition(u32 ulPosition, u32 ulLength);
// 1 when the device stands at the end of the object; stores the position.
u32 acIsEndOfObject(MciInfo* pMci, HWND hwnd);
// The end rule itself: position / (length + 1) >= 0.95.
bool acIsPositionAtEnd(u32 ulPosition, u32 ulLength);

// ---- interval and timers ----
u16 acSetPositionChangeInterval(GuiParms* g);
enum : u16 { AC_TIMER_START = 1, AC_TIMER_STOP = 2 };
u16 acSetPositionControlTimer(GuiParms* g, u16 usOperation);

// ---- presentation ----
u16 acDisplayStaticObject(GuiParms* g);
u16 acShowControlPanel(GuiParms* g);
u16 acInitiatePresent(GuiParms* g, u32 ulFlag);
u16 acSetPresentAttributes(GuiParms* g);
u16 acInitDevicePresent(GuiParms* g);
u16 acGetLocalDeviceType(MmApiInfo* pInfo, u16* pusType);

// ---- recording ----
u16 acPauseRecording(GuiParms* g);
// The MCI record flag for the next recording; left unwritten when the
// record-mode dialog is missing or the mode is unknown.
u16 acGetRecordMode(MmApiInfo* pInfo, u32* pulFlag);

// The remote-control message that plays (or shows) the object.
enum : UINT { AC_MSG_REMOTE_PLAY = 2027 };

// Codes of the panel core.
enum : u16 {
  AC_RC_GRANULARITY_FAILED = 2090,
  AC_RC_TIME_FORMAT_FAILED = 2091,
  AC_RC_DEVICE_DISPLAY_FAILED = 2101,
};

}  // extern "C"
