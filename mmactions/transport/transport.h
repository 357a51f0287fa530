// The transport of the control panel: the buttons, the transport state
// ulState, the MCI notifications, the position slider, the panel's
// activation and its close.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// Internal functions have C names, so that the test build can export them.
extern "C" {

u16 acProcessControlActions(GuiParms* g, u32 ulControlId);  // 61
u16 acProcessMciMessage(GuiParms* g);                       // 62
u16 acChangePositionActions(GuiParms* g);                   // 63
u16 acTrackSliderActions(GuiParms* g);                      // 64
u16 acControlPanelActivateActions(GuiParms* g);             // 65
u16 acTerminateProcess(GuiParms* g);                        // 66

u16 acPlayActions(GuiParms* g);
u16 acPauseActions(GuiParms* g);
u16 acStopActions(GuiParms* g);
u16 acRewindActions(GuiParms* g);
u16 acFastForwardActions(GuiParms* g);
u16 acTrackReverseActions(GuiParms* g);
u16 acTrackAdvanceActions(GuiParms* g);
u16 acRecordActions(GuiParms* g);

// The next-state rule: the state the action's event leads to, asked of the
// end-user-interface services (#42 with the control hidden, #6 with it shown).
u16 acChangeToNextState(GuiParms* g, u16 usControlId);

u16 acShowCurrentObjPosOnSlider(GuiParms* g);
u16 acHandlePlayNotifyMsg(GuiParms* g);
u16 acHandleDeviceObjPlayNotify(GuiParms* g);
u16 acHandleRecordNotifyMsg(GuiParms* g);

// Removes what the position slider's steps left on the panel window; the
// panel's close does it before the panel goes.
void acForgetSliderSteps(HWND hwndPanel);

u16 acEnableSaveOption(GuiParms* g, BOOL fEnable);
// Offers to save a modified object; nonzero when a save was wanted and
// failed, or when the question could not be shown (the object stays
// modified).
u16 acCheckChangeAndSaveObject(GuiParms* g);

// Transport failures that have no code of the services.
enum : u16 { AC_RC_CANNOT_PLAY = 2099 };

// Messages of qrvnars shown for failed transport actions.
enum : u16 {
  AC_MSG_PLAY_FAILED = 6059,
  AC_MSG_PAUSE_FAILED = 6060,
  AC_MSG_RESUME_FAILED = 6061,
  AC_MSG_STOP_FAILED = 6062,
  AC_MSG_SEEK_FAILED = 6065,
  AC_MSG_RECORD_FAILED = 6068,
};

}  // extern "C"
