// Crop, rotate and flip of a presented still image. The shown image, the
// image as loaded and the 24-bit copy are kept in step: crop and rotate
// make new images of all of them first and replace the old ones only when
// every new one was made, so that a failure leaves the image as it was.
#pragma once
#include <qrvn/mm_records.h>

// The marked region (shown-image coordinates) cut out of the image as
// loaded; 2057 and message 6082 on failure or without a region.
u16 acCropImage(GuiParms* g);
// 2121: 270 degrees, 2122: 180, 2123: 90; 2085 and message 6079 on failure.
u16 acRotateImage(GuiParms* g, u16 usCommandId);
// The block's control id: 2124 vertical, 2125 horizontal; 2085 and message
// 6080 on failure.
u16 acChangeImageOrientation(GuiParms* g);
