// Save: the object's data written to its own file (or, for a grabbed frame,
// to the private clipboard file), then the waiting thumbnail stored.
#define QRVN_MODULE "save"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <qrvnabw.h>
#include <qrvnaew.h>
#include <qrvnamw.h>

#include "ac_trace.h"
#include "edit_support.h"
#include "mci_command.h"
#include "mm_access.h"
#include "modal_hold.h"
#include "object_attributes.h"

using namespace ac;

namespace {

// The messages of a failed save: of the object, or of a grabbed frame
// (the save into the private clipboard file).
const u16 kObjectNotSaved = 6058;
const u16 kFrameNotSaved = 6094;

// The device's data written to the file; a failed write is tried once more.
u16 saveDeviceData(MciInfo* m, HWND hwnd, const char* path) {
  u16 rc = amwSave(m, hwnd, 0, path);
  if (rc) rc = amwSave(m, hwnd, 0, path);
  return rc;
}

// A path goes into a command string in quotes, so it may hold neither a
// quote nor a control character.
bool isQuotablePath(const char* path) {
  if (!*path) return false;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path); *p; ++p)
    if (*p == '"' || *p < 0x20 || *p == 0x7F) return false;
  return true;
}

}  // namespace

u16 acSaveMciImage(MmApiInfo* pInfo) {
  AC_FUNCTION("acSaveMciImage");
  const MciInfo* m = pInfo->pMciInfo;
  const AcAliasField alias = acDeviceAlias(m, m->usSecondDeviceId != 0);
  const char* path = pInfo->pObjectInfo->szLocalFile;
  if (!isQuotablePath(path)) {
    fn.text(1, "File name cannot go into an MCI command.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  bool done = false;
  if (m->ulSaveType != QRVN_NO_SAVE_TYPE)
    done = acSendMciCommand(AcMciRoute::System, nullptr, alias, "SAVE %s \"%s\" TYPE %lu WAIT", path,
                            static_cast<unsigned long>(m->ulSaveType)) == 0;
  if (!done) done = acSendMciCommand(AcMciRoute::System, nullptr, alias, "SAVE %s \"%s\" WAIT", path) == 0;
  if (!done) {
    fn.text(2, "Save still image failure.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  return fn.ret<u16>(0);
}

u16 acSaveActions(GuiParms* g, u16 usToClipboardFile) {
  AC_FUNCTION("acSaveActions");
  if (!info(g)) return fn.ret<u16>(0);
  BusyPointer busy;
  ObjectInfo* o = object(g);
  MciInfo* m = mci(g);
  const bool toClipboardFile = usToClipboardFile != 0;
  if (!o->ulModified && !toClipboardFile) return fn.ret<u16>(0);
  const u16 failureMessage = toClipboardFile ? kFrameNotSaved : kObjectNotSaved;
  u16 rc = 0;
  const u16 presentation = panel(g)->usPresentationKind;
  if (presentation == QRVN_PRES_MCI) {
    if (!toClipboardFile) {
      if (o->usObjectKind == QRVN_KIND_AUDIO || o->usObjectKind == QRVN_KIND_VIDEO)
        rc = saveDeviceData(m, nullptr, o->szLocalFile);
      else if (o->usObjectKind == QRVN_KIND_IMAGE)
        rc = acSaveMciImage(g->pMmApiInfo);
    } else {
      char name[256];
      rc = acCheckMMAPIClipboardFile(g->pMmApiInfo, sizeof name, name, nullptr);
      if (rc) {
        busy.release();
        abMessageBox(g->hwnd, AB_STYLE_WARNING, QRVN_ID_MENU_SAVE, failureMessage, 0, nullptr);
        return fn.ret(rc);
      }
      rc = saveDeviceData(m, g->hwnd, name);
    }
  } else if (presentation == QRVN_PRES_IMAGE) {
    rc = acSaveMMIOImage(g);
  }
  if (rc && AC_ERRPT("FUNC_FAIL")) {
    // One message tells the user; the caller shows none of its own.
    fn.value(1, "Save object failure. rc = ", rc);
    aeShowMessage(g, failureMessage);
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  if (!toClipboardFile) {
    o->ulModified = 0;
    o->ulSaved = 1;
  }
  // Storing the thumbnail may ask in a box, during which the window of the
  // block may go and the panel may hand the object back.
  const BlockHold hold(g);
  rc = acRegisterThumbnail(g->pMmApiInfo);
  if (rc) return fn.ret(rc);
  g = hold.get();
  if (!g) {
    fn.text(2, "Object closed while its thumbnail was stored.");
    return fn.ret<u16>(QRVN_MM_RC_STEP_FAILED);
  }
  char status[128];
  loadString(6054, status, sizeof status);
  SetDlgItemTextA(panelWindow(g), QRVN_ID_STATUS_TEXT_1, status);
  return fn.ret<u16>(0);
}
