// Runs the edit command whose menu or palette id arrives in g->usControlId. acEditControlActions
// looks the id up in kCommands and either calls the action for the medium itself or hands over to
// acImageEditActions, which looks the same id up again, so the id must not change in between. When
// the action succeeds, the edit controls are updated: all together on the first path, the
// command's own control on the second.
#define QRVN_MODULE "edit_commands.cpp"
#include "edit_commands.h"

#include <qrvnaew.h>

#include "ac_trace.h"
#include "transport.h"
#include "image_clipboard.h"
#include "image_edits.h"
#include "live_input.h"
#include "marks.h"
#include "media_edits.h"

namespace {

// In this order: the commands from Copy on go to the image editor for a
// still image, those from Crop on for every object.
enum class Command { None, BeginMark, EndMark, SelectAll, Cut, Delete, Copy, Paste, LiveView, LiveFeed, Grab,
                     Crop, Rotate, RotateRepeat, Flip, FlipRepeat };

// Menu and palette ids share one number space, as commandOf compares an incoming id with both
// columns.
struct CommandRow {
  u16 usMenuId;
  u16 usPaletteId;  // 0: none
  Command command;
};

// Both ids of a row run the same action.
constexpr CommandRow kCommands[] = {
    {2094, 2135, Command::BeginMark}, {2098, 2136, Command::EndMark}, {2102, 0, Command::SelectAll},
    {2103, 2137, Command::Cut},       {2111, 2140, Command::Delete},  {2104, 2138, Command::Copy},
    {2105, 2139, Command::Paste},     {2114, 2141, Command::LiveView}, {2093, 2143, Command::LiveFeed},
    {2119, 2142, Command::Grab},      {2115, 2179, Command::Crop},    {2121, 2181, Command::Rotate},
    {2122, 0, Command::Rotate},       {2123, 0, Command::Rotate},     {2124, 2182, Command::Flip},
    {2125, 0, Command::Flip},
};
enum { kPaletteRotate = 2181, kPaletteFlip = 2182, kRotateMenu = 2117, kFlipMenu = 2118 };

// The two palette ids are tested before the table, whose rows would answer them with Rotate and
// Flip. So 2121 is a Rotate that names its own menu item, while 2181 is a RotateRepeat that must
// first fetch one.
Command commandOf(u16 id) {
  if (id == kPaletteRotate) return Command::RotateRepeat;
  if (id == kPaletteFlip) return Command::FlipRepeat;
  for (const CommandRow& row : kCommands)
    if (row.usMenuId == id || (row.usPaletteId && row.usPaletteId == id)) return row.command;
  return Command::None;
}

bool isStillImage(const GuiParms* g) { return g->pMmApiInfo->pObjectInfo->usObjectKind == QRVN_KIND_IMAGE; }

}  // namespace

extern "C" u16 acEditControlActions(GuiParms* g) {
  AC_FUNCTION("acEditControlActions");
  const u16 id = g->usControlId;
  const Command command = commandOf(id);
  if (command == Command::None && AC_ERRPT("UNDEFINED_EDIT_COMMAND")) {
    fn.value(1, "Undefined edit command", id);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  const bool image = isStillImage(g);
  if (!image) {
    u32 function = 0;
    if (aeEditFunction(id, &function)) g->pMmApiInfo->pObjectInfo->ulEditFunction = function;
  }
  // Compares positions in the enum, so a new command's place there decides its route. Copy of a
  // still image goes to the image editor, Cut of one does not, and Crop goes there for any object.
  const bool imageEditor = command >= Command::Crop || (image && command >= Command::Copy);
  u16 rc = 0;
  if (!imageEditor) {
    switch (command) {
      case Command::BeginMark:
      case Command::EndMark: rc = acMarkingActions(g); break;
      case Command::SelectAll: rc = acSelectAllActions(g); break;
      case Command::Cut:
      case Command::Delete: rc = acRemoveDataFromObject(g); break;
      case Command::Copy: rc = acCopyActions(g); break;
      case Command::Paste: rc = acPasteActions(g); break;
      case Command::LiveView:
      case Command::LiveFeed: rc = acGetLiveInputActions(g); break;
      // Grab of an object that is not a still image ends up here.
      default: rc = acCaptureActions(g); break;
    }
  }
  if (rc) return fn.ret(rc);
  if (imageEditor) return fn.ret(acImageEditActions(g));
  return fn.ret(aeSetEditControls(g, 1));
}

u16 acImageEditActions(GuiParms* g) {
  AC_FUNCTION("acImageEditActions");
  const u16 id = g->usControlId;
  u16 ownControl = id;
  u16 rc = 0;
  switch (commandOf(id)) {
    case Command::Copy: rc = acCopyImageToClipboard(g); break;
    case Command::Paste: {
      const u16 kind = g->pMmApiInfo->pControlPanelInfo->usPresentationKind;
      // For a presentation of neither kind nothing is pasted and rc stays 0.
      if (kind == QRVN_PRES_MCI) rc = acPasteImageFromInternalFile(g);
      if (kind == QRVN_PRES_IMAGE) rc = acPasteImageFromClipboard(g);
      break;
    }
    case Command::LiveView: rc = acGetLiveInputActions(g); break;
    case Command::Crop: rc = acCropImage(g); break;
    case Command::Grab:
      // The object counts as modified, and saving is offered, only after the capture has
      // succeeded.
      rc = acCaptureActions(g);
      if (!rc) {
        g->pMmApiInfo->pObjectInfo->ulModified = 1;
        rc = acEnableSaveOption(g, 1);
      }
      break;
    case Command::Rotate:
      // The item is checked before the rotation because the palette button later reads it back
      // from this menu. Ids 2121 to 2123 have no control of their own to update, so ownControl
      // becomes the shared palette button.
      if (const u16 checked = aeSetCheckedItem(g, kRotateMenu, id)) return fn.ret(checked);
      rc = acRotateImage(g, id);
      ownControl = kPaletteRotate;
      break;
    case Command::Flip:
      if (const u16 checked = aeSetCheckedItem(g, kFlipMenu, id)) return fn.ret(checked);
      rc = acChangeImageOrientation(g);
      ownControl = kPaletteFlip;
      break;
    case Command::RotateRepeat:
      // The palette button repeats the rotation last chosen in the menu.
      if (const u16 checked = aeGetCheckedItem(g, kRotateMenu, &g->usControlId)) return fn.ret(checked);
      // g->usControlId now holds the menu item fetched above; ownControl still has the palette id
      // saved on entry.
      rc = acRotateImage(g, g->usControlId);
      break;
    case Command::FlipRepeat:
      // The item is written into g because acChangeImageOrientation is given nothing else to tell
      // it which one was chosen.
      if (const u16 checked = aeGetCheckedItem(g, kFlipMenu, &g->usControlId)) return fn.ret(checked);
      rc = acChangeImageOrientation(g);
      break;
    default: break;  // Live Feed of a still image changes nothing itself
  }
  if (rc && AC_ERRPT("IMAGE_EDIT_ERROR")) return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  if (aeSetEditControl(g, ownControl, 1) && AC_ERRPT("EDIT_CONTROL_ERROR"))
    return fn.ret<u16>(QRVN_MM_RC_ACTION_FAILURE);
  return fn.ret<u16>(0);
}
