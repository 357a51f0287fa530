// The search dialog: its export, message table, start, commands and the
// search.
#define QRVN_MODULE "search_dialog"
#include "search_dialog.h"

#include <stdlib.h>
#include <string.h>

#include "byte_stream_kinds.h"
#include "criteria_editor.h"
#include "criteria_list.h"
#include "dialog_frame.h"
#include "dialog_hold.h"
#include "help.h"
#include "host_exports.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "search_dates.h"
#include "type_tables.h"
#include "window_title.h"
#include "window_utils.h"

namespace {

constexpr u32 kHelpContext = 131336;

// Null until initSearchDialog has stored the context, which is why the dialog procedure tests
// pData first.
SearchContext* contextOf(SettingsViewBlock* b) { return static_cast<SearchContext*>(b->pData); }

// The controls with popups of their own: 2243 to 2262, the value list and
// the date parts.
const int* popupIds(size_t* pCount) {
  // Static so that the pointer returned stays valid after the call. The size must match what is
  // stored below: 20 consecutive ids, the value list and six date controls. A control added to the
  // id range needs a larger array.
  static int ids[20 + 1 + 6];
  size_t n = 0;
  for (int id = CTL_SEARCH_SEARCH; id <= CTL_SEARCH_VALUE; ++id) ids[n++] = id;
  ids[n++] = CTL_SEARCH_VALUE_LIST;
  for (int id : {CTL_DATE_PART_1, CTL_DATE_PART_2, CTL_DATE_PART_3, CTL_DATE_SPIN_1, CTL_DATE_SPIN_2, CTL_DATE_SPIN_3})
    ids[n++] = id;
  *pCount = n;
  return ids;
}

void showCode(HWND hwnd, u32 ulCaption, u16 rc) {
  maDisplayKDXMessage(HostModule, hwnd, MSG_STYLE_ERROR, nullptr, ulCaption, rc);
}

// The container whose name the dialog shows: the object itself when it is
// a folder, else the container that holds it. false after a message.
bool showContainer(HWND dlg, const ObjectRecord* r) {
  if (r->usObjectTypeIndex == TYPE_UGC) {
    SetDlgItemTextA(dlg, CTL_SEARCH_CONTAINER, r->pszName);
    return true;
  }
  // Room for an id of 20 characters and a name of 50, each with its terminator.
  char parent[21] = {};
  char name[51] = {};
  u16 rc = ooRtvObjectAttribute(1, CurrentConversation, r->pszObjectId, ATTR_CONTAINER, sizeof parent, nullptr,
                                nullptr, parent);
  // Terminated before use, since the second call takes this text as an object id.
  parent[sizeof parent - 1] = 0;
  // Runs only when the container's id was read, so rc holds the first failure and one message
  // serves both calls.
  if (rc == 0) rc = ooRtvObjectAttribute(1, CurrentConversation, parent, ATTR_NAME, sizeof name, nullptr, nullptr, name);
  if (rc != 0) {
    showCode(dlg, STR_CAPTION_SEARCH, rc);
    return false;
  }
  name[sizeof name - 1] = 0;
  SetDlgItemTextA(dlg, CTL_SEARCH_CONTAINER, name);
  return true;
}

// false when the dialog is to end.
bool initSearchDialog(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitSearchDialog");
  HWND dlg = b->hwndTop;
  const auto* request = static_cast<const ActionDialogRequest*>(b->pContext);
  // Ends the start with a trace entry but no message box, unlike the failures below.
  if (!request || !request->pContainers) {
    fn.text(1, "No info");
    return false;
  }
  auto* context = static_cast<SearchContext*>(calloc(1, sizeof(SearchContext)));
  // Stored at once, before the steps that can fail, so that destroySearchDialog finds the context
  // and frees it when the start is given up halfway.
  b->pData = context;
  if (context) {
    context->hwndDialog = dlg;
    context->pRecord = maNewObjectRecord(request->pContainers);
  }
  if (!context || !context->pRecord) {
    maDisplayMessageID(HostModule, dlg, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, STR_MSG_NO_MEMORY, nullptr);
    return false;
  }
  SendDlgItemMessageA(dlg, CTL_SEARCH_CONTAINER, EM_SETREADONLY, TRUE, 0);
  if (!showContainer(dlg, context->pRecord)) return false;
  CheckRadioButton(dlg, CTL_SEARCH_SCOPE_CONTAINER, CTL_SEARCH_SCOPE_ALL, CTL_SEARCH_SCOPE_ALL);
  // Must come before the date is set, because maSetDatePartsToToday writes to the controls that
  // the date order has picked. An order that can't be read doesn't end the start.
  maInitDate();
  if (const u16 rc = maSetDatePartsToToday(b)) {
    showCode(dlg, STR_CAPTION_SERVER_DATE, rc);
    return false;
  }
  // A list that refuses a row says so in a box, and the host may close the
  // dialog meanwhile, its block going with it: from here on the block is
  // used only while the dialog holds it, and the start ends when it is gone.
  const DialogHold hold = maHoldDialog(dlg);
  maFillEditorFields(dlg, SearchDialogEditor);
  if (!hold.lives()) return false;
  // Refills and relabels everything for the first showing. The block is taken from the hold and
  // not from b, which may be gone by now.
  maSetControlState(hold.get(), 1, 1);
  if (!hold.lives()) return false;
  return maSetDialogTitle(dlg, nullptr) != 0;
}

void search(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maSearch");
  HWND dlg = b->hwndTop;
  // IDOK leads here too, so the Enter key can ask for a search while the button is disabled. The
  // button's state is therefore checked again.
  if (!IsWindowEnabled(GetDlgItem(dlg, CTL_SEARCH_SEARCH))) {
    MessageBeep(0);
    return;
  }
  auto* criteria = static_cast<SearchCriteriaRecord*>(malloc(sizeof(SearchCriteriaRecord)));
  if (!criteria) {
    maDisplayMessageID(HostModule, dlg, MSG_STYLE_ERROR, nullptr, STR_CAPTION_SEARCH, STR_MSG_NO_MEMORY, nullptr);
    return;
  }
  // On 0 the user has already seen a message, and the dialog stays open with its criteria.
  if (maGetSearchStruct(dlg, CTL_SEARCH_CRITERIA, CTL_SEARCH_SCOPE_CONTAINER, contextOf(b)->pRecord, criteria)) {
    auto* request = static_cast<ActionDialogRequest*>(b->pContext);
    // A failed search leaves the host no count and no array to read.
    request->pObjects = nullptr;
    request->ulObjectCount = 0;
    {
      // The inner braces end the wait cursor before the dialog is closed.
      WaitCursor wait;
      maGetCriteriaObjects(dlg, criteria, &request->ulObjectCount, &request->pObjects, CurrentConversation);
    }
    // The dialog ends with 1 even when nothing was found or the search failed; the host tells by
    // the count in its request.
    EndDialog(dlg, 1);
    DialogResult = 1;
  }
  // Reached on both paths. The record is needed only while the search runs.
  free(criteria);
}

void controlsSearchDialog(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maControlsSearchDialog");
  const int id = static_cast<int>(b->ulControlId);
  const u32 code = b->ulNotifyCode;
  switch (id) {
    case IDOK:
    case CTL_SEARCH_SEARCH:
      // Other notifications of these buttons are ignored, yet count as handled and are not passed
      // to the editor.
      if (maIsClick(b->wParam)) search(b);
      return;
    case CTL_SEARCH_SCOPE_CONTAINER:
    case CTL_SEARCH_SCOPE_BELOW:
    case CTL_SEARCH_SCOPE_ALL:
      // The scope can change which controls are usable but not the lists or labels, so neither
      // refill nor relabel is asked for.
      if (maIsClick(b->wParam)) maSetControlState(b, 0, 0);
      return;
    default:
      // Everything else, including the scroll codes of the date arrows, belongs to the criteria
      // editor. Only an id that it doesn't take is traced.
      if (!maEditorCommand(b, SearchDialogEditor, id, static_cast<int>(code))) fn.value(1, "Invalid Command", b->ulControlId);
  }
}

// Runs for WM_DESTROY, when the child windows still exist, so the criteria attached to the list
// can still be reached and freed. The block goes last, because the context is found through it.
void destroySearchDialog(HWND hwnd) {
  // There is no block when its creation failed, and then nothing to free.
  SettingsViewBlock* b = maDialogBlock(hwnd, 0, 0);
  if (!b) return;
  maFreeCriteriaItems(GetDlgItem(hwnd, CTL_SEARCH_CRITERIA));
  // Null when the start ended before the context was allocated.
  if (SearchContext* context = contextOf(b)) {
    maFreeRecordTree(context->pRecord, 0);
    free(context);
  }
  maFreeDialogBlock(hwnd);
}

}  // namespace

// Goes by hwndTop, so the block must belong to a dialog that is still alive. The start passes 1
// for both flags, a change of scope 0.
extern "C" void maSetControlState(SettingsViewBlock* pBlock, u32 ulRefill, u32 ulRelabel) {
  maSetEditorState(pBlock->hwndTop, SearchDialogEditor, ulRefill != 0, ulRelabel != 0);
}

extern "C" u32 maGetSearchStruct(HWND hwndDialog, int iListId, int iFirstRadioId, const ObjectRecord* pRecord,
                                 SearchCriteriaRecord* pCriteria) {
  QRVN_FUNCTION("MA", "maGetSearchStruct");
  // The zeroes also terminate the container id, as strncpy below copies at most one byte less than
  // the array holds.
  memset(pCriteria, 0, sizeof *pCriteria);
  // The count comes first because the length is worked out from it: three criteria give 33 + 3 x
  // 69 = 240 bytes.
  pCriteria->usCount = maCopyCriteria(GetDlgItem(hwndDialog, iListId), pCriteria->aCriteria);
  pCriteria->ulLength = searchCriteriaSize(pCriteria->usCount);
  pCriteria->ulVersion = SEARCH_CRITERIA_VERSION;
  // The scope is the position of the checked button in its group, so the order of the radio
  // buttons on the dialog fixes its meaning: 0 for the container alone, 1 with those below, 2 for
  // all.
  pCriteria->usScope = static_cast<u16>(maBMQueryCheckIndex(hwndDialog, iFirstRadioId));
  // A folder is searched itself. For another object the search starts at the container that holds
  // it, the same choice that showContainer makes for the name shown.
  if (pRecord->usObjectTypeIndex == TYPE_UGC) {
    strncpy(pCriteria->szContainerId, pRecord->pszObjectId, sizeof pCriteria->szContainerId - 1);
    return fn.ret<u32>(1);
  }
  const u16 rc = ooRtvObjectAttribute(1, CurrentConversation, pRecord->pszObjectId, ATTR_CONTAINER,
                                      sizeof pCriteria->szContainerId, nullptr, nullptr, pCriteria->szContainerId);
  // Terminated whether or not the call succeeded, before anyone can read the field as a string.
  pCriteria->szContainerId[sizeof pCriteria->szContainerId - 1] = 0;
  if (rc != 0) {
    showCode(hwndDialog, STR_CAPTION_SEARCH, rc);
    return fn.ret<u32>(0);
  }
  return fn.ret<u32>(1);
}

extern "C" INT_PTR CALLBACK maSearchDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    SettingsViewBlock* b = maNewDialogBlock(hwnd, reinterpret_cast<void*>(lParam), nullptr);
    if (b) maAddContextHelp(hwnd);
    // EndDialog during WM_INITDIALOG closes the dialog before it is shown. What was allocated by
    // then is freed at WM_DESTROY.
    if (!b || !initSearchDialog(b)) EndDialog(hwnd, 0);
    return TRUE;
  }
  // Handled before the lookup below, because cleaning up must also happen when pData is null and
  // the other messages are turned away.
  if (msg == WM_DESTROY) {
    destroySearchDialog(hwnd);
    return FALSE;
  }
  SettingsViewBlock* b = maDialogBlock(hwnd, wParam, lParam);
  // Windows sends messages such as WM_SETFONT before WM_INITDIALOG, when there is no block yet.
  // After a failed start there may be a block without data.
  if (!b || !b->pData) return FALSE;
  switch (msg) {
    case WM_COMMAND:
      b->ulControlId = LOWORD(wParam);
      b->ulNotifyCode = HIWORD(wParam);
      // Escape and the close box arrive as IDCANCEL, the dialog's own button under its own id;
      // both leave the request untouched.
      if (LOWORD(wParam) == IDCANCEL || LOWORD(wParam) == CTL_SEARCH_CANCEL) {
        EndDialog(hwnd, 0);
        DialogResult = 0;
      } else if (LOWORD(wParam) == CTL_SEARCH_HELP) {
        if (maIsClick(wParam)) maDialogHelp(hwnd, kHelpContext);
      } else {
        controlsSearchDialog(b);
      }
      return TRUE;
    // A scroll bar control sends its handle in lParam and its code in wParam. Both are turned into
    // the form of a command, so the date arrows take the same way as the other controls.
    case WM_VSCROLL:
      b->ulControlId = static_cast<u32>(GetDlgCtrlID(reinterpret_cast<HWND>(lParam)));
      b->ulNotifyCode = LOWORD(wParam);
      controlsSearchDialog(b);
      return TRUE;
    case WM_DRAWITEM:
      maDrawCriteriaListbox(b);
      return TRUE;
    case WM_HELP:
    {
      size_t count = 0;
      const int* ids = popupIds(&count);
      maControlHelp(hwnd, lParam, ids, count);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

extern "C" u32 maCreateCxxxSDSearch(ActionDialogRequest* pRequest, HINSTANCE hModule, u32 ulConvId, HWND hwndOwner,
                                    const char* pszTitleSuffix) {
  QRVN_FUNCTION("MA", "maCreateCxxxSDSearch");
  return fn.ret(maRunStreamDialog(DLG_SEARCH, maSearchDialogProc, pRequest, hModule, ulConvId, hwndOwner,
                                  pszTitleSuffix));
}
