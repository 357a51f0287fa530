// A still image and the clipboards: the image copied to the system's
// clipboard, and pasted from it or from the private clipboard file into
// which a grabbed frame was saved.
#pragma once
#include <qrvn/mm_records.h>

// ImgToClipboard of the image as loaded; 2085 and message 6075 on failure.
u16 acCopyImageToClipboard(GuiParms* g);
// The clipboard's CF_DIB as the new image (presentation kind 4); 2085 and
// message 6076 on failure.
u16 acPasteImageFromClipboard(GuiParms* g);
// The frame in the private clipboard file loaded and shown through the
// device (presentation kind 1); 0 when there is no such file; 2085 and
// message 6076 when it cannot be loaded or shown.
u16 acPasteImageFromInternalFile(GuiParms* g);
// The same frame loaded and shown without changing the object: the object
// is not marked modified. Nothing of the system calls it.
extern "C" u16 acLoadVideoFrame(GuiParms* g);
