// Apply of the authority notebook: the public's authority and the
// authorization list, the users' changes in the order made, the new owner.
#define QRVN_MODULE "authority_apply"
#include <string.h>

#include "authority_pages.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/object_authority.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/qrvnosw.h"
#include "qrvn/trace.h"
#include "qrvn/wait_cursor.h"
#include "window_utils.h"

namespace {

// Sends the edits of the authority notebook to the server: public authority and list, then the
// users' changes, then the new owner, stopping at the first failure. Each step shows its own
// failure on its page and copies what was accepted into AuthorityPageData as it goes. A repeated
// Apply therefore sends just what is still outstanding. Pages without a handle in ahwndPage are
// passed over, and a page's aulChanged mark is cleared at the end of its step.
constexpr u16 kNoAuthorizationLists = 0x8624;

const char* objectName(SettingsViewBlock* b) { return maNotebookView(b)->pRecord->pszName; }

// One public or list call; false after its failure was shown.
bool setPublic(SettingsViewBlock* b, HWND page, const char* pszUser, u16 usAction, u16 usCode, const char* pszList) {
  const u16 rc = ooSetObjectAuthority(1, CurrentConversation, maAuthorityObjectId(b), pszUser, usAction, usCode,
                                      pszList, 0);
  if (rc == 0) return true;
  if (rc == kNoAuthorizationLists)
    maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, objectName(b), STR_CAPTION_AUTHORITY,
                       STR_MSG_NO_AUTHORIZATION_LISTS, nullptr);
  else
    maShowAuthorityFailure(page, objectName(b), rc);
  return false;
}

bool applyPublic(SettingsViewBlock* b, AuthorityPageData* d) {
  HWND page = d->ahwndPage[AUTHORITY_PUBLIC];
  const i32 index = maBMQueryCheckIndex(page, CTL_PUBLIC_ALL);
  // No button is checked when the public's authority has no button, as with AUT_USER_DEFINED.
  // There is no code to send then, and true lets the users' and the owner's steps go on.
  if (index < 0) return true;
  i32 row = -1;
  // The button's place in the group is not the table's row: place 4, the authorization list, is
  // found in row 5, because the user-defined row before it has no button.
  for (u16 r = 0; r < AUTHORITY_CODE_ROWS; ++r)
    if (AuthorityCodeTable[r].usPublicIndex == index) row = r;
  if (row < 0) return true;
  const u16 code = AuthorityCodeTable[row].usCode;
  char list[11];
  maAuthorityName(page, CTL_PUBLIC_LIST_NAME, list);
  if (code == AUT_AUTHORIZATION_LIST) {
    if (!list[0]) {
      maDisplayMessageID(HostModule, page, MSG_STYLE_ERROR, objectName(b), STR_CAPTION_AUTHORITY,
                         STR_MSG_NO_LIST_NAME, nullptr);
      return false;
    }
    // Here the code and the list's name travel in one call, so a difference in either is enough to
    // send both.
    if (d->usPublicAuthority != code || strcmp(list, d->szAuthList) != 0) {
      if (!setPublic(b, page, "*PUBLIC", AUTHORITY_CHANGE, code, list)) return false;
      d->usPublicAuthority = code;
      strcpy(d->szAuthList, list);
    }
  } else {
    // Otherwise the authority and the list's name are two separate calls. Each is recorded as soon
    // as it succeeds, so a failure of the second doesn't send the first again.
    if (code != d->usPublicAuthority) {
      if (!setPublic(b, page, "*PUBLIC", AUTHORITY_CHANGE, code, nullptr)) return false;
      d->usPublicAuthority = code;
    }
    if (strcmp(list, d->szAuthList) != 0) {
      // An empty field with "LISTA" stored removes LISTA, which is why the stored name is passed
      // below. "LISTB" with nothing stored is an add, and "LISTB" over "LISTA" a change.
      const u16 action = !list[0] ? AUTHORITY_REMOVE : !d->szAuthList[0] ? AUTHORITY_ADD : AUTHORITY_CHANGE;
      if (!setPublic(b, page, nullptr, action, AUT_AUTHORIZATION_LIST, list[0] ? list : d->szAuthList)) return false;
      strcpy(d->szAuthList, list);
    }
  }
  d->aulChanged[AUTHORITY_PUBLIC] = 0;
  return true;
}

// The list of users as the list box shows them after the changes went out.
void takeListedUsers(AuthorityPageData* d, HWND page) {
  // resetUserPage fills the list box from hUsers, so hUsers has to follow what was just applied.
  bdEmptyList(d->hUsers);
  HWND list = GetDlgItem(page, CTL_USER_LIST);
  const LRESULT n = SendMessageA(list, LB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < n; ++i) {
    char text[64] = "";
    // LB_GETTEXT takes no buffer size, so the length is checked first and an entry that can't fit
    // is left out.
    if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof text)) continue;
    SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
    if (char* tab = strchr(text, '\t')) *tab = 0;
    AuthorityChange user = {};
    memcpy(user.szUser, text, strnlen(text, sizeof user.szUser - 1));
    user.usAuthority = static_cast<u16>(SendMessageA(list, LB_GETITEMDATA, i, 0));
    bdAppendListEntry(d->hUsers, &user, sizeof user, nullptr);
  }
}

bool applyUsers(SettingsViewBlock* b, AuthorityPageData* d) {
  HWND page = d->ahwndPage[AUTHORITY_USER];
  void* entry = nullptr;
  // Takes the first entry again each time, since an entry is deleted once sent. After a failure,
  // the failed change and those behind it stay in the list for the next Apply.
  while (bdFirstListEntry(d->hChanges, &entry) == BD_OK && entry) {
    const auto* change = static_cast<const AuthorityChange*>(entry);
    const u16 rc = ooSetObjectAuthority(1, CurrentConversation, maAuthorityObjectId(b), change->szUser,
                                        change->usAction, change->usAuthority, nullptr, 0);
    if (rc != 0) {
      maShowAuthorityFailure(page, change->szUser, rc);
      return false;
    }
    bdDeleteListEntry(d->hChanges, entry);
  }
  takeListedUsers(d, page);
  d->aulChanged[AUTHORITY_USER] = 0;
  return true;
}

bool applyOwner(SettingsViewBlock* b, AuthorityPageData* d) {
  HWND page = d->ahwndPage[AUTHORITY_OWNER];
  char owner[11];
  maAuthorityName(page, CTL_OWNER_NEW, owner);
  if (owner[0]) {
    // keep is 0 when Revoke is checked and 1 in any other case.
    const u16 keep = IsDlgButtonChecked(page, CTL_OWNER_REVOKE) == BST_CHECKED ? 0 : 1;
    const u16 rc = ooSetObjectOwner(1, CurrentConversation, maAuthorityObjectId(b), owner, keep);
    if (rc != 0) {
      maShowAuthorityFailure(page, objectName(b), rc);
      return false;
    }
    strcpy(d->szOwner, owner);
    SetDlgItemTextA(page, CTL_OWNER_CURRENT, owner);
    SetDlgItemTextA(page, CTL_OWNER_NEW, "");
    maEnableOwnerAutlControls(page, maNotebookView(b), d);
  }
  // Emptying the field above raises EN_CHANGE, through which maControlsOwnerAuthorityPage can set
  // this mark again, so it is cleared last.
  d->aulChanged[AUTHORITY_OWNER] = 0;
  return true;
}

}  // namespace

u32 maApplyAuthorityChanges(SettingsViewBlock* b) {
  QRVN_FUNCTION("MA", "maApplyAuthorityChanges");
  AuthorityPageData* d = maAuthorityData(b);
  // Without data, or with no page marked as changed, there is nothing to send, and that counts as
  // success.
  if (!d || !maAuthoritySectionChanged(b)) return fn.ret<u32>(1);
  WaitCursor wait;
  if (d->ahwndPage[AUTHORITY_PUBLIC] && !applyPublic(b, d)) return fn.ret<u32>(0);
  if (d->ahwndPage[AUTHORITY_USER] && !applyUsers(b, d)) return fn.ret<u32>(0);
  if (d->ahwndPage[AUTHORITY_OWNER] && !applyOwner(b, d)) return fn.ret<u32>(0);
  return fn.ret<u32>(1);
}
