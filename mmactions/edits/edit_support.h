// What the transport and the close need of the edit actions: saving the
// object, the marks of the marking slider, the paste possibility and the
// controls of an empty object, and the end of monitoring.
#pragma once
#include <qrvn/mm_records.h>

// Internal functions have C names, so that the test build can export them.
extern "C" {

// Save (2120) with 0; into the private clipboard file with 1.
u16 acSaveActions(GuiParms* g, u16 usToClipboardFile);
// A still image of an overlay device saved through MCI command strings.
u16 acSaveMciImage(MmApiInfo* pInfo);
// An image presentation written through the imaging library.
u16 acSaveMMIOImage(GuiParms* g);

// Flags of acClearMarkingPositions.
enum : u32 { AC_CLEAR_MARK_BEGIN = 0x80000, AC_CLEAR_MARK_END = 0x100000 };
u16 acClearMarkingPositions(GuiParms* g, u32 ulFlags);
u16 acCheckPasteCtlStatus(GuiParms* g);
u16 acSetCtlStatesForEmptyObject(GuiParms* g);
u16 acTerminateMonitoringMode(GuiParms* g);

// The code of a save that the actions cannot carry out.
enum : u16 { AC_RC_IMAGE_SAVE_FAILED = 2127 };

}  // extern "C"
