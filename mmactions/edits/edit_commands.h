// The Edit menu and the tool palette of a control panel: export 14 runs the
// action of each command, and the image editor the commands on a still
// image (and Crop, Rotate and Flip on any object).
#pragma once
#include <qrvn/mm_records.h>

extern "C" u16 acEditControlActions(GuiParms* g);
u16 acImageEditActions(GuiParms* g);
