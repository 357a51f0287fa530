// The authority notebook's pages: who owns the object, the public's
// authority (or the authorization list that governs it), and the users'.
// The three share one record, read from the server by whichever page is
// shown first.
#define QRVN_MODULE "authority_pages"
#include <stdlib.h>
#include <string.h>

#include <initializer_list>

#include "authority_pages.h"
#include "growing_list.h"
#include "library_state.h"
#include "messages.h"
#include "notebook_pages.h"
#include "qrvn/object_authority.h"
#include "qrvn/object_files.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "window_utils.h"

// The list's horizontal extent (the criteria list's routine).
extern "C" void maSetLBVScroll(HWND hwndList, u32 ulMargin, u32 ulCharacters, u32 ulWide);

namespace {

// Fills the three authority pages from one shared AuthorityPageData and turns their commands into
// pending edits. The first page shown reads the server through retrieveAuthorityInfo; initPage
// then fills the page and records its handle, and commands count from that moment. The user page
// queues changes in hChanges and mirrors them in its list box, while the public and owner pages
// keep the edits in their controls until Apply. The aulChanged marks tell Apply whether there is
// anything to send.
constexpr u32 kFullMask = 0x7F;
constexpr u32 kReadAtFirst = 1330, kReadMore = 130;
constexpr int kNameLength = 10;
constexpr int kPublicButtons[] = {CTL_PUBLIC_ALL, CTL_PUBLIC_CHANGE, CTL_PUBLIC_USE, CTL_PUBLIC_EXCLUDE,
                                  CTL_PUBLIC_LIST};
constexpr u32 kEntryText = 64;

ObjectRecord* recordOf(SettingsViewBlock* b) { return maNotebookView(b)->pRecord; }

void showNoMemory(SettingsViewBlock* b) {
  maDisplayMessageID(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_READ_SETTINGS,
                     STR_MSG_NO_MEMORY, nullptr);
}

void showReadFailure(SettingsViewBlock* b, u16 rc) {
  maDisplayKDXMessage(HostModule, b->hwndCurrent, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_READ_SETTINGS,
                      rc);
}

// A name field of the server's answer, as a text of at most 10 characters.
void copyName(char (&to)[11], const char* from) {
  // Copies at most 10 characters into the zeroed array, so the result is terminated even when the
  // source fills its field without a terminator.
  memset(to, 0, sizeof to);
  memcpy(to, from, strnlen(from, sizeof to - 1));
}

// The owner, the authorization list, the public's authority and the users,
// from the server's answer.
bool takeAuthorities(AuthorityPageData* d, const ObjectAuthorityList* list, u32 ulLength) {
  // The count comes from the answer itself and is checked against the length received: with room
  // for 20 entries, a count of 21 is refused before any entry is read.
  const u32 room = (ulLength - AUTHORITY_LIST_HEAD_SIZE) / sizeof(ObjectAuthorityEntry);
  if (list->ulEntries > room) return false;
  copyName(d->szOwner, list->szOwner);
  copyName(d->szAuthList, list->szAuthList);
  for (u32 i = 0; i < list->ulEntries; ++i) {
    AuthorityChange user = {};
    copyName(user.szUser, list->aEntries[i].szUser);
    user.usAuthority = list->aEntries[i].usAuthority;
    // The public's entry arrives among the users but goes into its own field, so it doesn't show
    // up in the user page's list.
    if (strcmp(user.szUser, "*PUBLIC") == 0) {
      d->usPublicAuthority = user.usAuthority;
    } else if (bdAppendListEntry(d->hUsers, &user, sizeof user, nullptr) != BD_OK) {
      // The users appended so far stay in hUsers; the caller empties it.
      return false;
    }
  }
  return true;
}

bool retrieveAuthorityInfo(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maRetrieveAuthorityInfo");
  auto* d = static_cast<AuthorityPageData*>(maNewPageData(b, sizeof(AuthorityPageData)));
  if (!d) return fn.ret(false);
  // Hung in at once: a failure below leaves the pages empty, not asking
  // again, and keeps every page from changing what was not read.
  maNotebookView(b)->pPages->apSlot[SLOT_AUTHORITY] = d;
  // Set before anything can fail and cleared at the very end, so each early return leaves the
  // pages marked as unread.
  d->ulReadFailed = 1;
  u16 rc = bdCreateList(&d->hUsers);
  // Each step runs only while those before it succeeded, so rc holds the first failure.
  if (rc == BD_OK) rc = bdCreateList(&d->hChanges);
  if (rc == BD_OK) rc = bdEmptyList(d->hUsers);
  if (rc == BD_OK) rc = bdEmptyList(d->hChanges);
  if (rc != BD_OK) {
    if (QRVN_ERRPT("MA", "LIST_ERROR")) showReadFailure(b, rc);
    return fn.ret(false);
  }
  const char* id = maAuthorityObjectId(b);
  // The callback hands back the answer's ulBytesAvailable and ulEntries beside the return code.
  // The buffer comes back in read and belongs to this function.
  GrowingResult read = maGrowingRead(
      kReadAtFirst, kReadMore, 0,
      [id](u32 len, void* buf, u32* needed, u32* count) {
        auto* list = static_cast<ObjectAuthorityList*>(buf);
        const u16 code = ooRtvObjectAuthority(1, CurrentConversation, id, 1, len, list);
        *needed = list->ulBytesAvailable;
        *count = list->ulEntries;
        return code;
      },
      maCheckedRealloc);
  bool ok = read.usRc == 0;
  if (read.fNoMemory) {
    if (QRVN_ERRPT("MA", "REALLOC_ERROR")) showNoMemory(b);
  } else if (!ok) {
    if (QRVN_ERRPT("MA", "RETRIEVE_ERROR")) showReadFailure(b, read.usRc);
  } else if (!takeAuthorities(d, static_cast<ObjectAuthorityList*>(read.pBuffer), read.ulLength)) {
    ok = false;
    // Drops the users taken before the answer turned out to be unusable.
    bdEmptyList(d->hUsers);
    if (QRVN_ERRPT("MA", "RETRIEVE_ERROR")) showReadFailure(b, OS_RC_BAD_FORMAT);
  }
  // Released whatever the outcome; takeAuthorities copies the names out, so nothing kept points
  // into the buffer.
  free(read.pBuffer);
  if (ok) d->ulReadFailed = 0;
  return fn.ret(ok);
}

AuthorityPageData* dataToShow(SettingsViewBlock* b) {
  return static_cast<AuthorityPageData*>(maPageDataToShow(b, SLOT_AUTHORITY, retrieveAuthorityInfo));
}

// All seven low bits must be set: a mask of 0x7E fails, while 0xFF passes because higher bits are
// ignored. A missing view or record counts as no authority.
bool hasFullAuthority(const SettingsViewData* view) {
  // The object's own mask, also for an object shown with its target's
  // authorities.
  return view && view->pRecord && (view->pRecord->ulMask & kFullMask) == kFullMask;
}

bool fieldEmpty(HWND page, int iControlId) { return GetWindowTextLengthA(GetDlgItem(page, iControlId)) == 0; }

// Sets each button one way or the other. A code without a user button, such as AUT_USER_DEFINED,
// leaves them all clear, and maEnableUserAutlControls then keeps Add disabled.
void checkUserButton(HWND page, u16 usCode) {
  const i32 row = maGetAuthorityIndex(usCode);
  const u16 button = row < 0 ? AUTHORITY_NO_BUTTON : AuthorityCodeTable[row].usUserButton;
  for (int id : {CTL_USER_ALL, CTL_USER_CHANGE, CTL_USER_USE, CTL_USER_EXCLUDE})
    CheckDlgButton(page, id, id == button ? BST_CHECKED : BST_UNCHECKED);
}

// The user name of an entry of the list box: its text before the tab.
bool entryUser(HWND list, LRESULT index, char (&szUser)[11]) {
  char text[kEntryText] = "";
  // LB_GETTEXT takes no buffer size, hence the length test. With nothing selected the index is -1
  // and is refused. If the length query itself fails, its -1 passes the test, but the text stays
  // empty and the last line returns false.
  if (index < 0 || SendMessageA(list, LB_GETTEXTLEN, index, 0) >= static_cast<LRESULT>(sizeof text)) return false;
  SendMessageA(list, LB_GETTEXT, index, reinterpret_cast<LPARAM>(text));
  if (char* tab = strchr(text, '\t')) *tab = 0;
  copyName(szUser, text);
  return szUser[0] != 0;
}

void resetPublicPage(AuthorityPageData* d, HWND page) {
  SetDlgItemTextA(page, CTL_PUBLIC_LIST_NAME, d->szAuthList);
  const i32 row = maGetAuthorityIndex(d->usPublicAuthority);
  const u16 button = row < 0 ? AUTHORITY_NO_BUTTON : AuthorityCodeTable[row].usPublicButton;
  for (int id : kPublicButtons) CheckDlgButton(page, id, id == button ? BST_CHECKED : BST_UNCHECKED);
  // The name can be edited only while a list governs the public's authority;
  // maControlsPublicAuthorityPage keeps to the same rule.
  EnableWindow(GetDlgItem(page, CTL_PUBLIC_LIST_NAME), d->usPublicAuthority == AUT_AUTHORIZATION_LIST);
}

void resetUserPage(SettingsViewBlock* b, AuthorityPageData* d, HWND page) {
  // The box is about to show hUsers, the state last read or applied, so pending changes that it
  // would no longer show are dropped.
  bdEmptyList(d->hChanges);
  HWND list = GetDlgItem(page, CTL_USER_LIST);
  SendMessageA(list, LB_RESETCONTENT, 0, 0);
  void* entry = nullptr;
  for (u16 rc = bdFirstListEntry(d->hUsers, &entry); rc == BD_OK && entry; rc = bdNextListEntry(d->hUsers, entry, &entry)) {
    const auto* user = static_cast<const AuthorityChange*>(entry);
    char text[kEntryText];
    maBuildAuthorityString(user->szUser, user->usAuthority, text, sizeof text);
    // A sorted list box chooses the place itself, so the code must be attached at the index
    // returned.
    const LRESULT index = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (index < 0) {
      if (QRVN_ERRPT("MA", "LISTBOX_ERROR"))
        maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, recordOf(b)->pszName, STR_CAPTION_SHOW_SETTINGS,
                           STR_MSG_LIST_FAILED, nullptr);
      break;
    }
    // The code is kept beside the text, so selectUser and takeListedUsers don't have to work it
    // out from a label.
    SendMessageA(list, LB_SETITEMDATA, index, user->usAuthority);
  }
  maEnableUserAutlControls(page, maNotebookView(b), d);
}

void resetOwnerPage(SettingsViewBlock* b, AuthorityPageData* d, HWND page) {
  SetDlgItemTextA(page, CTL_OWNER_CURRENT, d->szOwner);
  SetDlgItemTextA(page, CTL_OWNER_NEW, "");
  // Keep is the preset choice. CheckRadioButton clears the ids from the first to the last given,
  // so these two have to enclose the group.
  CheckRadioButton(page, CTL_OWNER_REVOKE, CTL_OWNER_KEEP, CTL_OWNER_KEEP);
  maEnableOwnerAutlControls(page, maNotebookView(b), d);
}

// The controls through which each page makes a change.
constexpr int kPublicEditing[] = {CTL_PUBLIC_ALL,     CTL_PUBLIC_CHANGE, CTL_PUBLIC_USE,
                                  CTL_PUBLIC_EXCLUDE, CTL_PUBLIC_LIST,   CTL_PUBLIC_LIST_NAME};
constexpr int kUserEditing[] = {CTL_USER_NAME,    CTL_USER_ALL, CTL_USER_CHANGE, CTL_USER_USE,
                                CTL_USER_EXCLUDE, CTL_USER_ADD, CTL_USER_REMOVE};
constexpr int kOwnerEditing[] = {CTL_OWNER_NEW, CTL_OWNER_REVOKE, CTL_OWNER_KEEP};

void disableEditing(HWND page, AuthorityPageIndex which) {
  // A generic lambda, because the three arrays differ in length and so in type.
  auto disable = [page](const auto& ids) {
    for (int id : ids) EnableWindow(GetDlgItem(page, id), FALSE);
  };
  if (which == AUTHORITY_PUBLIC) disable(kPublicEditing);
  if (which == AUTHORITY_USER) disable(kUserEditing);
  if (which == AUTHORITY_OWNER) disable(kOwnerEditing);
}

// What every page's init does around its own reset: the data read when no
// page has read it, the page recorded once it shows the data (so that the
// texts put into its fields are no change of the user's). After a failed
// read a page stays empty and unrecorded, so that none of its commands
// reaches the data and Apply sends nothing.
template <class Reset>
void initPage(SettingsViewBlock* b, AuthorityPageIndex which, Reset reset) {
  WaitCursor wait;
  AuthorityPageData* d = dataToShow(b);
  if (!d || d->ulReadFailed) {
    disableEditing(b->hwndCurrent, which);
    return;
  }
  // The page being set up must be the block's current window, as its handle is what commandData
  // compares later.
  HWND page = b->hwndCurrent;
  reset(d, page);
  d->ahwndPage[which] = page;
  d->aulChanged[which] = 0;
}

// The page's data, when the command came from a page already recorded.
AuthorityPageData* commandData(SettingsViewBlock* b, AuthorityPageIndex which) {
  // While reset fills the fields, the handle isn't recorded yet. The notifications this raises get
  // null here and don't mark the page as changed.
  AuthorityPageData* d = maAuthorityData(b);
  return d && d->ahwndPage[which] == b->hwndCurrent ? d : nullptr;
}

// Adds a user, or changes one who is already listed. The pending change is recorded first and the
// list box altered after it, so a refused change leaves the box as it was.
void addUser(SettingsViewBlock* b, AuthorityPageData* d, HWND page) {
  char name[11];
  maAuthorityName(page, CTL_USER_NAME, name);
  if (!name[0]) return;
  const char* objectName = recordOf(b)->pszName;
  // The public's authority is kept in usPublicAuthority and sent by applyPublic, so it may not
  // enter the users' list.
  if (strcmp(name, "*PUBLIC") == 0) {
    maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, objectName, STR_CAPTION_AUTHORITY, STR_MSG_PUBLIC_AS_USER,
                       nullptr);
    return;
  }
  // No button checked (a user-defined entry was selected): no code to take.
  const i32 index = maBMQueryCheckIndex(page, CTL_USER_ALL);
  i32 row = -1;
  // Turns the button's place into a table row. With index -1 the loop doesn't run, and row stays
  // -1.
  for (u16 r = 0; index >= 0 && r < AUTHORITY_CODE_ROWS; ++r)
    if (AuthorityCodeTable[r].usUserIndex == index) row = r;
  if (row < 0) return;
  const u16 code = AuthorityCodeTable[row].usCode;
  HWND list = GetDlgItem(page, CTL_USER_LIST);
  char key[kEntryText];
  // 0xFFFF must remain without a row in AuthorityCodeTable: the label is then empty and the key
  // is, say, "SMITH" and a tab. LB_FINDSTRING compares beginnings, and the tab keeps SMITH from
  // matching SMITHERS.
  maBuildAuthorityString(name, 0xFFFF, key, sizeof key);
  const LRESULT found = SendMessageA(list, LB_FINDSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(key));
  AuthorityChange change = {};
  // The box shows the users with the pending changes worked in, so being listed decides between
  // add and change. For a user whose removal is pending this gives an add, which maAddChangeToList
  // turns into a change.
  change.usAction = found < 0 ? AUTHORITY_ADD : AUTHORITY_CHANGE;
  change.usAuthority = code;
  copyName(change.szUser, name);
  if (!maAddChangeToList(b, d->hChanges, &change)) return;
  d->aulChanged[AUTHORITY_USER] = 1;
  char text[kEntryText];
  maBuildAuthorityString(name, code, text, sizeof text);
  LRESULT at = found;
  if (found < 0) {
    at = SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
  } else {
    // A list box can't replace an entry's text, so the entry is deleted and inserted again.
    // LB_INSERTSTRING doesn't sort, which keeps it in place, but the item data is lost and is set
    // anew below.
    SendMessageA(list, LB_DELETESTRING, found, 0);
    at = SendMessageA(list, LB_INSERTSTRING, found, reinterpret_cast<LPARAM>(text));
  }
  if (at < 0) {
    if (QRVN_ERRPT("MA", "LISTBOX_ERROR"))
      maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, objectName, STR_CAPTION_AUTHORITY, STR_MSG_LIST_FAILED,
                         nullptr);
  } else {
    SendMessageA(list, LB_SETITEMDATA, at, code);
  }
  // With the name empty and the selection gone, the caller's maEnableUserAutlControls disables Add
  // and Remove. The focus moves to the name field first, so it doesn't stay on a disabled button.
  SetDlgItemTextA(page, CTL_USER_NAME, "");
  SetFocus(GetDlgItem(page, CTL_USER_NAME));
  SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
}

void removeUser(SettingsViewBlock* b, AuthorityPageData* d, HWND page) {
  HWND list = GetDlgItem(page, CTL_USER_LIST);
  const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  AuthorityChange change = {};
  // The user comes from the selected entry, not from the name field; without a selection nothing
  // happens.
  if (!entryUser(list, index, change.szUser)) return;
  change.usAction = AUTHORITY_REMOVE;
  change.usAuthority = AUT_NONE;
  if (!maAddChangeToList(b, d->hChanges, &change)) return;
  d->aulChanged[AUTHORITY_USER] = 1;
  // Deleting the selected entry also ends the selection, so the caller disables Remove; the focus
  // goes to the list before that.
  SendMessageA(list, LB_DELETESTRING, index, 0);
  SetFocus(list);
}

// Copies the selected entry into the name field and the buttons, ready to be changed with Add. A
// user-defined entry checks no button, so one must be chosen first.
void selectUser(HWND page) {
  HWND list = GetDlgItem(page, CTL_USER_LIST);
  const LRESULT index = SendMessageA(list, LB_GETCURSEL, 0, 0);
  char user[11];
  if (!entryUser(list, index, user)) return;
  SetDlgItemTextA(page, CTL_USER_NAME, user);
  checkUserButton(page, static_cast<u16>(SendMessageA(list, LB_GETITEMDATA, index, 0)));
}

}  // namespace

AuthorityPageData* maAuthorityData(SettingsViewBlock* pBlock) {
  return static_cast<AuthorityPageData*>(maPageData(pBlock, SLOT_AUTHORITY));
}

const char* maAuthorityObjectId(SettingsViewBlock* pBlock) {
  const SettingsViewData* view = maNotebookView(pBlock);
  const ObjectRecord* r = view->pRecord;
  // Reading and all changes take their id from here, so they reach the same object: the shadow's
  // target when VIEW_ON_TARGET is set, otherwise the object itself. The string belongs to the
  // record and must not be freed.
  return (view->usFlags & VIEW_ON_TARGET) ? r->pszShadowTargetId : r->pszObjectId;
}

void maShowAuthorityFailure(HWND hwndOwner, const char* pszName, u16 usRc) {
  maDisplayKDXMessage(HostModule, hwndOwner, MSG_STYLE_ERROR, pszName, STR_CAPTION_AUTHORITY, usRc);
}

void maAuthorityName(HWND hwndPage, int iControlId, char (&szName)[11]) {
  char text[kEntryText] = "";
  GetDlgItemTextA(hwndPage, iControlId, text, sizeof text);
  // Stripping and upper-casing work on the whole text before the cut to 10 characters, so leading
  // blanks don't use up places of the name: "  smith" gives "SMITH".
  ogStrStrip(text);
  bdStrUpper(text);
  copyName(szName, text);
}

void maEnableUserAutlControls(HWND hwndPage, SettingsViewData* pView, AuthorityPageData*) {
  const bool full = hasFullAuthority(pView);
  // Add needs full authority, a name and a checked button; Remove needs full authority and a
  // selected entry.
  const bool add = full && !fieldEmpty(hwndPage, CTL_USER_NAME) && maBMQueryCheckIndex(hwndPage, CTL_USER_ALL) >= 0;
  const bool remove = full && SendDlgItemMessageA(hwndPage, CTL_USER_LIST, LB_GETCURSEL, 0, 0) >= 0;
  EnableWindow(GetDlgItem(hwndPage, CTL_USER_ADD), add);
  EnableWindow(GetDlgItem(hwndPage, CTL_USER_REMOVE), remove);
  // Remove is a tab stop only while Add is disabled.
  bdSetTabstop(GetDlgItem(hwndPage, CTL_USER_REMOVE), !add);
}

void maEnableOwnerAutlControls(HWND hwndPage, SettingsViewData* pView, AuthorityPageData*) {
  // Revoke and Keep mean something only together with a new owner, so they wait for a name.
  const bool on = hasFullAuthority(pView) && !fieldEmpty(hwndPage, CTL_OWNER_NEW);
  for (int id : {CTL_OWNER_REVOKE, CTL_OWNER_KEEP}) EnableWindow(GetDlgItem(hwndPage, id), on);
}

void maInitPublicAuthorityPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitPublicAuthorityPage");
  initPage(b, AUTHORITY_PUBLIC, [](AuthorityPageData* d, HWND page) {
    // Matches the 11-byte name buffers. EM_LIMITTEXT restrains typing but not text set by the
    // program, so maAuthorityName cuts the name as well.
    SendDlgItemMessageA(page, CTL_PUBLIC_LIST_NAME, EM_LIMITTEXT, kNameLength, 0);
    resetPublicPage(d, page);
  });
}

void maInitUserAuthorityPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitUserAuthorityPage");
  initPage(b, AUTHORITY_USER, [b](AuthorityPageData* d, HWND page) {
    SendDlgItemMessageA(page, CTL_USER_NAME, EM_LIMITTEXT, kNameLength, 0);
    maSetLBVScroll(GetDlgItem(page, CTL_USER_LIST), 0, 40, 1);
    // Use is checked from the start, so a user with full authority has only to type a name to
    // enable Add.
    CheckRadioButton(page, CTL_USER_USE, CTL_USER_EXCLUDE, CTL_USER_USE);
    resetUserPage(b, d, page);
  });
}

void maInitOwnerAuthorityPage(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maInitOwnerAuthorityPage");
  initPage(b, AUTHORITY_OWNER, [b](AuthorityPageData* d, HWND page) {
    SendDlgItemMessageA(page, CTL_OWNER_NEW, EM_LIMITTEXT, kNameLength, 0);
    resetOwnerPage(b, d, page);
  });
}

void maControlsPublicAuthorityPage(SettingsViewBlock* b) {
  AuthorityPageData* d = commandData(b, AUTHORITY_PUBLIC);
  if (!d) return;
  HWND page = b->hwndCurrent;
  // Any command marks the page, even one that restores the old choice; applyPublic compares with
  // the stored values and sends only differences.
  d->aulChanged[AUTHORITY_PUBLIC] = 1;
  // The name field stays enabled for its own notifications and for the list button. Any other
  // control on the page disables it.
  const bool list = b->ulControlId == CTL_PUBLIC_LIST || b->ulControlId == CTL_PUBLIC_LIST_NAME;
  EnableWindow(GetDlgItem(page, CTL_PUBLIC_LIST_NAME), list);
  maTellSheetChanged(b, page);
}

void maControlsUserAuthorityPage(SettingsViewBlock* b) {
  AuthorityPageData* d = commandData(b, AUTHORITY_USER);
  if (!d) return;
  HWND page = b->hwndCurrent;
  switch (b->ulControlId) {
    case CTL_USER_LIST: selectUser(page); break;
    case CTL_USER_ADD: addUser(b, d, page); break;
    case CTL_USER_REMOVE: removeUser(b, d, page); break;
    default: break;  // the name typed or a button checked
  }
  // Runs after each command, since a typed name, a button or a selection can each change what is
  // possible. A typed name alone doesn't set the changed mark; addUser and removeUser do that.
  maEnableUserAutlControls(page, maNotebookView(b), d);
  maTellSheetChanged(b, page);
}

void maControlsOwnerAuthorityPage(SettingsViewBlock* b) {
  AuthorityPageData* d = commandData(b, AUTHORITY_OWNER);
  if (!d) return;
  HWND page = b->hwndCurrent;
  // Revoke or Keep alone marks nothing, because applyOwner has nothing to send without a new name.
  if (b->ulControlId == CTL_OWNER_NEW) {
    d->aulChanged[AUTHORITY_OWNER] = 1;
    maEnableOwnerAutlControls(page, maNotebookView(b), d);
  }
  maTellSheetChanged(b, page);
}

u32 maAuthoritySectionChanged(SettingsViewBlock* b) {
  const AuthorityPageData* d = maAuthorityData(b);
  // Nonzero as soon as one of the three marks is set, and 0 when no data was ever read.
  return d ? d->aulChanged[AUTHORITY_PUBLIC] | d->aulChanged[AUTHORITY_USER] | d->aulChanged[AUTHORITY_OWNER] : 0;
}

void maFreeAuthorityData(void* pData) {
  auto* d = static_cast<AuthorityPageData*>(pData);
  if (!d) return;
  // The lists go before the record that holds their handles. Each is tested, since
  // retrieveAuthorityInfo can stop before both exist.
  if (d->hUsers) bdDestroyList(d->hUsers);
  if (d->hChanges) bdDestroyList(d->hChanges);
  maReleaseNotebookMemory(d);
}
