// A still image and the clipboards: the image copied to the system's
// clipboard, and pasted from it or from the private clipboard file into
// which a grabbed frame was saved.
#pragma once
#include <qrvn/mm_records.h>

// ImgToClipboard of the image as loaded; 2085 and message 6075 on failure.
u16 acCopyImageToClipboard(GuiParms* g);
