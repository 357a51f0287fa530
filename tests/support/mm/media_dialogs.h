// The media dialogs with their control ids, as templates: Slider
// Increment, Image Dimensions and Select Record Mode.
#pragma once
#include <windows.h>

#include "dialog_template.h"

namespace qrvnmm {

DialogTemplate granularityDialog();        // 2069 OK, 2070 Cancel, 2071 list
DialogTemplate scaleImageDialog();         // 2630 size, 2633 and 2634 edits, 2635-2637 buttons
DialogTemplate selectRecordModeDialog();   // 2878 OK, 2879 and 2880 radio buttons

// The dialog, modeless and shown, owned by the window; its procedure keeps
// a GuiParms block in the dialog's user slot and ends nothing by itself.
HWND openMediaDialog(DialogTemplate& tmpl, HWND owner, LPARAM creationParameter);

}  // namespace qrvnmm
