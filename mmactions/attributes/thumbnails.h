// Thumbnails made for the presented object by the application-interface
// layer, and the Create Thumbnail item of the panel's menu.
#pragma once
#include <qrvn/mm_records.h>

extern "C" u16 acCreateThumbnail(GuiParms* g);
// Enables (1) or grays (0) Create Thumbnail; 2057 when its menu is not found.
extern "C" u16 acEnableThumbnailOption(GuiParms* g, u32 ulEnable);
