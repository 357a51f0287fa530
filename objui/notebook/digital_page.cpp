// The notebook's digital page: the repository path shown, and the texts of
// attributes 8, 7 (the PC file, with a file browser) and 9.
#define QRVN_MODULE "digital_page"
#include <windows.h>

#include <commdlg.h>
#include <stdlib.h>
#include <string.h>

#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "open_file_dialog.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "strings.h"

namespace {

// The page's own copy of the texts. A successful apply updates it here and not in the object
// record, so it is what later changes are compared with.
struct DigitalPageData {
  PageDataHead head;
  char szRepositoryPath[80];
  char szPathText[299];  // attribute 8
  char szPCFilePath[260];
  char szText[55];  // attribute 9
};

// The edited texts in the order applied: control, attribute, stored text.
struct DigitalField {
  int iControlId;
  u16 usAttribute;
  size_t offset, size;
};
// Drives both the filling of the page and the apply step, so a new text needs only its array and a
// row here. Its size counts the terminator and must not exceed the 299 bytes of the buffer in
// maApplyDigitalChanges.
const DigitalField kFields[] = {
    {CTL_DIGITAL_LOCATION, ATTR_PATH_TEXT, offsetof(DigitalPageData, szPathText), sizeof(DigitalPageData::szPathText)},
    {CTL_DIGITAL_PC_FILE, ATTR_PC_FILE_PATH, offsetof(DigitalPageData, szPCFilePath),
     sizeof(DigitalPageData::szPCFilePath)},
    {CTL_DIGITAL_TEXT, ATTR_TEXT, offsetof(DigitalPageData, szText), sizeof(DigitalPageData::szText)},
};

// The offset is in bytes, hence the cast to char before it is added.
char* stored(DigitalPageData* d, const DigitalField& f) { return reinterpret_cast<char*>(d) + f.offset; }

DigitalPageData* dataOf(SettingsViewBlock* b) { return static_cast<DigitalPageData*>(maPageData(b, SLOT_DIGITAL)); }

// Takes the texts from the record already in memory, without a server call. The copies are not
// bounded, so each array must be at least as large as the record's field of the same name.
bool retrieveDigitalInfo(SettingsViewBlock* b) {
  auto* d = static_cast<DigitalPageData*>(maNewPageData(b, sizeof(DigitalPageData)));
  if (!d) return false;
  SettingsViewData* view = maNotebookView(b);
  const ObjectRecord* r = view->pRecord;
  strcpy(d->szRepositoryPath, r->szRepositoryPath);
  strcpy(d->szPathText, r->szPathText);
  strcpy(d->szPCFilePath, r->szPCFilePath);
  strcpy(d->szText, r->szText);
  view->pPages->apSlot[SLOT_DIGITAL] = d;
  return true;
}

void browse(SettingsViewBlock* b, DigitalPageData* d) {
  char title[256];
  if (!maLoadStringInto(HostModule, STR_CHOOSE_FILE, title, sizeof title)) {
    QRVN_ERRPT("MA", "LOADSTRING_ERROR");
    return;
  }
  char file[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = b->hwndTop;
  // The filter list must end with two zeros; the second is the literal's own terminator.
  ofn.lpstrFilter = "All Files {*.*}\0*.*\0";
  ofn.lpstrFile = file;
  ofn.nMaxFile = sizeof file;
  ofn.lpstrTitle = title;
  ofn.lpstrDefExt = "*";
  ofn.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY;
  // Cancelling the dialog leaves the field and the change flag as they were.
  if (!maGetOpenFileName(&ofn)) return;
  SetDlgItemTextA(d->head.hwndPage, CTL_DIGITAL_PC_FILE, file);
  maPageChanged(b, &d->head);
}

}  // namespace

void maInitDigitalPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitDigitalPage");
  WaitCursor wait;
  auto* d = static_cast<DigitalPageData*>(maPageDataToShow(b, SLOT_DIGITAL, retrieveDigitalInfo));
  if (!d) return;
  HWND page = b->hwndCurrent;
  SendDlgItemMessageA(page, CTL_DIGITAL_REPOSITORY, EM_SETREADONLY, TRUE, 0);
  SetDlgItemTextA(page, CTL_DIGITAL_REPOSITORY, d->szRepositoryPath);
  for (const DigitalField& f : kFields) {
    // Leaves room for the terminator: 298, 259 and 54 characters. The limit holds for what the
    // user types, not for the text set on the next line.
    SendDlgItemMessageA(page, f.iControlId, EM_LIMITTEXT, f.size - 1, 0);
    SetDlgItemTextA(page, f.iControlId, stored(d, f));
  }
  // Recorded last: the texts set above are no change of the user's.
  d->head.hwndPage = page;
  d->head.ulChanged = 0;
}

void maControlsDigitalPage(SettingsViewBlock* b) {
  DigitalPageData* d = dataOf(b);
  // Until the window is recorded, notifications come from filling the fields and are dropped.
  if (!d || !d->head.hwndPage) return;
  switch (b->ulControlId) {
    case CTL_DIGITAL_BROWSE: browse(b, d); break;
    case CTL_DIGITAL_LOCATION:
    case CTL_DIGITAL_PC_FILE:
    case CTL_DIGITAL_TEXT: maPageChanged(b, &d->head); break;
    default: break;  // the repository path is only shown
  }
}

u32 maDigitalSectionChanged(SettingsViewBlock* b) {
  const DigitalPageData* d = dataOf(b);
  return d ? d->head.ulChanged : 0;
}

// Goes through the fields in table order and sends only those whose text differs from the stored
// copy. The first failure ends it with 0 and the change flag still set.
u32 maApplyDigitalChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyDigitalChanges");
  DigitalPageData* d = dataOf(b);
  if (!d || maNothingToApply(&d->head)) return fn.ret<u32>(1);
  const ObjectRecord* r = maNotebookView(b)->pRecord;
  for (const DigitalField& f : kFields) {
    char text[299] = {};
    GetDlgItemTextA(d->head.hwndPage, f.iControlId, text, static_cast<int>(f.size));
    if (strcmp(text, stored(d, f)) == 0) continue;
    // An emptied field is sent as a null value with 3 in place of the usual 0, not as an empty
    // string.
    const u16 rc = ooSetObjectAttribute(1, CurrentConversation, r->pszObjectId, f.usAttribute, text[0] ? 0 : 3,
                                        text[0] ? text : nullptr, nullptr);
    if (rc != 0 && QRVN_ERRPT("MA", "SET_ERROR")) {
      // Brings the notebook to the front, restored if it was minimized, before the message that
      // its page owns.
      SetActiveWindow(b->hwndTop);
      ShowWindow(b->hwndTop, SW_SHOWNORMAL);
      maDisplayKDXMessage(HostModule, d->head.hwndPage, MSG_STYLE_ERROR, r->pszName, STR_CAPTION_SAVE_SETTINGS, rc);
      return fn.ret<u32>(0);
    }
    // Stored field by field, so a retry sends only what is still open: if the second field fails,
    // the first is found equal next time and skipped.
    strcpy(stored(d, f), text);
  }
  d->head.ulChanged = 0;
  return fn.ret<u32>(1);
}
