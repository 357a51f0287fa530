// Copy, cut, delete and paste of the marked part of an audio or video
// object through its MCI device, with the length, position and controls
// brought up to date afterwards.
#pragma once
#include <qrvn/mm_records.h>

u16 acCopyActions(GuiParms* g);
u16 acPasteActions(GuiParms* g);
// Cut (2103, 2137) or Delete (2111, 2140), by the block's control id.
u16 acRemoveDataFromObject(GuiParms* g);
