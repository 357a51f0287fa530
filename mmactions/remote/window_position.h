// The presentation window's position in percent of its reference size, as
// the remote control reads (2039) and sets (2040) it: {lX, lY, lCx, lCy}
// with lY the distance of the upper edge from the reference's upper edge.
#pragma once
#include <qrvn/mm_records.h>

// Each fills or moves and then rewrites the four fields; 2085 on failure.
extern "C" u16 acGetPresentationWindowPos(GuiParms* g, WindowPositionBlock* pPos);
extern "C" u16 acSetPresentationWindowPos(GuiParms* g, WindowPositionBlock* pPos);
