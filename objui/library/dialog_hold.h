// What a dialog's command (or a notebook's page) keeps across a box, a
// dialog or a sheet that it shows: the host may close the dialog while the
// modal loop runs, and the dialog's block and data go with it. After the
// call the block is used only while the dialog exists and the library has
// not let go of the block since (its record of the blocks it made).
#pragma once
#include <windows.h>

#include "qrvn/modal_guard.h"
#include "settings_view_block.h"

// The blocks that the library made for its dialogs and notebooks and has
// not let go of: a block is entered when it is made and released when it
// is freed, or when its notebook lets go of it before that.
qrvn::StateRecord& maDialogBlocks();

// The block that the dialog (or the notebook's sheet) holds now, or null.
SettingsViewBlock* maBlockOfDialog(HWND hwndDialog);

using DialogHold = qrvn::ModalHold<SettingsViewBlock>;
inline DialogHold maHoldDialog(HWND hwndDialog) {
  return DialogHold(hwndDialog, maBlockOfDialog(hwndDialog), maDialogBlocks());
}
