// The authority codes as the pages show them, and the merging of one
// user's change into the changes not yet sent.
#define QRVN_MODULE "authority_changes"
#include <stdio.h>
#include <string.h>

#include "authority_pages.h"
#include "library_state.h"
#include "messages.h"
#include "qrvn/object_authority.h"
#include "qrvn/omhost_resources.h"
#include "qrvn/trace.h"
#include "strings.h"

// Ties each authority code to its label and buttons, and folds users' edits into a list with one
// pending change per user. The pages read the table both ways: from a code to the button to check,
// and from a button's place in its group back to the code. The last two fields must therefore
// match the order of the buttons on the pages. Merging leaves Apply just the net effect of several
// edits.
const AuthorityCodeRow AuthorityCodeTable[AUTHORITY_CODE_ROWS] = {
    {AUT_ALL, STR_AUTHORITY_ALL, CTL_PUBLIC_ALL, CTL_USER_ALL, 0, 0},
    {AUT_CHANGE, STR_AUTHORITY_CHANGE, CTL_PUBLIC_CHANGE, CTL_USER_CHANGE, 1, 1},
    {AUT_USE, STR_AUTHORITY_USE, CTL_PUBLIC_USE, CTL_USER_USE, 2, 2},
    {AUT_EXCLUDE, STR_AUTHORITY_EXCLUDE, CTL_PUBLIC_EXCLUDE, CTL_USER_EXCLUDE, 3, 3},
    {AUT_USER_DEFINED, STR_AUTHORITY_USER_DEFINED, AUTHORITY_NO_BUTTON, AUTHORITY_NO_BUTTON, AUTHORITY_NO_BUTTON,
     AUTHORITY_NO_BUTTON},
    {AUT_AUTHORIZATION_LIST, STR_AUTHORITY_LIST, CTL_PUBLIC_LIST, AUTHORITY_NO_BUTTON, 4, AUTHORITY_NO_BUTTON},
};

// Gives the table's row, or -1 for a code that isn't in it; callers test for that before they
// index the table.
extern "C" i32 maGetAuthorityIndex(u16 usCode) {
  for (u16 row = 0; row < AUTHORITY_CODE_ROWS; ++row)
    if (AuthorityCodeTable[row].usCode == usCode) return row;
  return -1;
}

extern "C" void maBuildAuthorityString(const char* pszUser, u16 usCode, char* pszText, u32 ulSize) {
  if (!pszText || ulSize == 0) return;
  // A code without a row leaves the label empty, so the result is the name and a tab. addUser
  // builds its search key this way.
  char label[256] = "";
  const i32 row = maGetAuthorityIndex(usCode);
  if (row >= 0) maLoadStringInto(HostModule, AuthorityCodeTable[row].usLabelId, label, sizeof label);
  snprintf(pszText, ulSize, "%s\t%s", pszUser ? pszUser : "", label);
}

namespace {

// Returns the list's own entry, which the caller may change in place or delete.
AuthorityChange* pendingOf(BdListHandle list, const char* pszUser) {
  void* entry = nullptr;
  for (u16 rc = bdFirstListEntry(list, &entry); rc == BD_OK && entry; rc = bdNextListEntry(list, entry, &entry)) {
    auto* change = static_cast<AuthorityChange*>(entry);
    if (strncmp(change->szUser, pszUser, sizeof change->szUser) == 0) return change;
  }
  return nullptr;
}

}  // namespace

extern "C" u32 maAddChangeToList(SettingsViewBlock* pBlock, BdListHandle hChanges, const AuthorityChange* pChange) {
  QRVN_FUNCTION("MA", "maAddChangeToList");
  AuthorityChange* pending = pendingOf(hChanges, pChange->szUser);
  if (!pending) {
    const u16 rc = bdAppendListEntry(hChanges, pChange, sizeof *pChange, nullptr);
    if (rc == BD_OK) return fn.ret<u32>(1);
    if (QRVN_ERRPT("MA", "LIST_ERROR") && pBlock)
      maShowAuthorityFailure(pBlock->hwndCurrent, maNotebookView(pBlock)->pRecord->pszName, rc);
    // On 0 the callers leave the list box untouched, so it doesn't show a change that was not
    // recorded.
    return fn.ret<u32>(0);
  }
  // Pending and new action decide together. Add then change stays an add with the new code; add
  // then remove leaves nothing; change then remove becomes a remove.
  switch (pending->usAction) {
    case AUTHORITY_ADD:
    case AUTHORITY_CHANGE:
      if (pChange->usAction == AUTHORITY_CHANGE) {
        pending->usAuthority = pChange->usAuthority;
      } else if (pChange->usAction == AUTHORITY_REMOVE) {
        // A user added since the last apply is simply not added.
        if (pending->usAction == AUTHORITY_ADD) {
          bdDeleteListEntry(hChanges, pending);
        } else {
          // The server knows this user, so the entry stays and is sent as a removal.
          pending->usAction = AUTHORITY_REMOVE;
          pending->usAuthority = AUT_NONE;
        }
      } else {
        // An add for a user who is already pending as added or changed is traced and leaves the
        // pending entry alone; the result is still 1.
        fn.text(1, "error: add an added or changed rec");
      }
      break;
    case AUTHORITY_REMOVE:
      if (pChange->usAction == AUTHORITY_ADD) {
        // The removal was not sent yet, so the server still has the user, and adding the name
        // again amounts to a change.
        pending->usAction = AUTHORITY_CHANGE;
        pending->usAuthority = pChange->usAuthority;
      } else {
        fn.text(2, "error: delete or change a deleted rec");
      }
      break;
    default: break;
  }
  return fn.ret<u32>(1);
}
