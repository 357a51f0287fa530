// The remote control of a presentation: a program of the same process
// sends the DynamicWindowingMessage family to the control panel with a
// block in lParam (or 0), and the panel hands each message here.
#pragma once
#include <qrvn/mm_records.h>

extern "C" u16 acProcessDynamicWindowingMsg(GuiParms* g);
// The code into the first u16 of the message's block, when there is one.
void acSetDynamicWindowingAPIReturnCode(GuiParms* g, u16 usCode);
// The test the transport and edit dispatchers make before they act: always 1.
u16 acIsWM_COMMANDMessage(GuiParms* g);
// For a transport message to an MCI presentation whose device must be asked
// for first: 0 when the media device services refuse it, else 1.
extern "C" u16 acRequestDevice(GuiParms* g);
