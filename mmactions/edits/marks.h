// Marks of an audio or video object on the marking slider (2061), in the
// arm positions of the position slider; the marked part in object
// positions.
#pragma once
#include <qrvn/mm_records.h>

u16 acMarkingActions(GuiParms* g);
u16 acSelectAllActions(GuiParms* g);
// The marked part, smaller position first; 0 and 0 when nothing is marked.
u16 acGetMarkedPositionInObject(GuiParms* g, u32* pulStart, u32* pulEnd);
