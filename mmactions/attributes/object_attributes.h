// Preparing a presented object for presentation and editing: the internal
// parameters, the audio and video settings applied to its device, the
// private clipboard file's name, the thumbnail stored at a save, and the two
// questions that the transport and the remote control ask.
#pragma once
#include <qrvn/mm_records.h>

// Internal functions have C names, so that the test build can export them.
extern "C" {

u16 acAssignInternalParms(GuiParms* g);
u16 acSetCaptureAttributes(GuiParms* g);
u16 acSetObjectAudioAttributes(GuiParms* g);
u16 acSetObjectVideoAttributes(GuiParms* g);

// "<work directory>\qrvn!#cb<extension of the object's file>" into the
// buffer; *pulExists (when given) says whether that file exists. 2057 with
// the buffer unchanged when the name does not fit.
u16 acCheckMMAPIClipboardFile(MmApiInfo* pInfo, u16 usBufferSize, char* pszName, u32* pulExists);

// 1 unless the end-user-interface services refuse the transition.
u32 acIsRequestCanBeProcessed(MmApiInfo* pInfo, u32 ulControlId);
// 1 when the position control is shown for digital audio or video.
u32 acIsPresentTimerNeeded(MmApiInfo* pInfo);

u16 acRegisterThumbnail(MmApiInfo* pInfo);

}  // extern "C"
