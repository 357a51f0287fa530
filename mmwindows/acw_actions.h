// The actions of QRVNACW that the windows call, each with the window's
// GuiParms block (QRVNACW_imports.def gives their ordinals). Each answers a
// 16-bit code, 0 for success; an action that handles the message sets the
// block's handled bit and its result.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

extern "C" {
// The control panel.
u16 acInitializeCtlPanel(GuiParms* pBlock);
u16 acPrepareForProcess(GuiParms* pBlock);
u16 acControlPanelActivateActions(GuiParms* pBlock);
u16 acTerminateProcess(GuiParms* pBlock);
u16 acHandleTimerEvents(GuiParms* pBlock);
u16 acProcessMciMessage(GuiParms* pBlock);
u16 acProcessDynamicWindowingMsg(GuiParms* pBlock);
u16 acProcessControlActions(GuiParms* pBlock, u32 ulControlId);
u16 acChangePositionActions(GuiParms* pBlock);
u16 acTrackSliderActions(GuiParms* pBlock);
u16 acChangeTimeFormatActions(GuiParms* pBlock, u32 ulFormat);
u16 acVolumeCtlChangeActions(GuiParms* pBlock);
u16 acEditControlActions(GuiParms* pBlock);
u16 acSaveActions(GuiParms* pBlock, u16 usToClipboardFile);
u16 acCreateThumbnail(GuiParms* pBlock);
u16 acShowGranularityWindow(GuiParms* pBlock);
u16 acShowScaleWindow(GuiParms* pBlock);
// The dialogs that the actions open.
u16 acSetGranularityActions(GuiParms* pBlock, u16 usStep);
u16 acInitScaleImageDlg(GuiParms* pBlock);
u16 acShowScaledImage(GuiParms* pBlock);
u16 acScaleOriginalImage(GuiParms* pBlock);
u16 acSetDefaultRecordMode(GuiParms* pBlock);
u16 acChangeRecordMode(GuiParms* pBlock);
}
