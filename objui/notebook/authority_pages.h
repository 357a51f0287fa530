// The authority notebook's three pages (public, user, owner): one data
// record read once from the server, the users' changes merged into one
// list of pending changes, and the tables they share.
#pragma once
#include <windows.h>

#include "notebook.h"
#include "qrvn/authority_change.h"
#include "qrvn/layout.h"
#include "qrvnbdw.h"

constexpr u16 AUTHORITY_NO_BUTTON = 0xFFFF;

// One authority code: its label, its radio buttons and their places in the
// radio groups of the public and the user page.
struct AuthorityCodeRow {
  u16 usCode;
  u16 usLabelId;
  u16 usPublicButton;
  u16 usUserButton;
  u16 usPublicIndex;
  u16 usUserIndex;
};
constexpr u16 AUTHORITY_CODE_ROWS = 6;
extern const AuthorityCodeRow AuthorityCodeTable[AUTHORITY_CODE_ROWS];

enum AuthorityPageIndex : u16 { AUTHORITY_PUBLIC = 0, AUTHORITY_USER = 1, AUTHORITY_OWNER = 2, AUTHORITY_PAGES = 3 };

struct AuthorityPageData {
  u32 aulChanged[AUTHORITY_PAGES];
  HWND ahwndPage[AUTHORITY_PAGES];  // null until the page is first shown
  BdListHandle hUsers;              // AuthorityChange entries, action 0
  BdListHandle hChanges;            // pending AuthorityChange entries
  u16 usPublicAuthority;
  char szAuthList[11];
  char szOwner[11];
  u32 ulReadFailed;  // the authorities could not be read: no page may change them
};

#ifdef __cplusplus
extern "C" {
#endif
// The row of the code, or -1.
i32 maGetAuthorityIndex(u16 usCode);
// "user<tab>label" into a buffer of the given size; nothing after the tab
// for a code without a row or a label.
void maBuildAuthorityString(const char* pszUser, u16 usCode, char* pszText, u32 ulSize);
// Merges one change into the pending changes; 0 when the list refused it
// (shown with the block's page as owner; no block: not shown).
u32 maAddChangeToList(SettingsViewBlock* pBlock, BdListHandle hChanges, const AuthorityChange* pChange);
#ifdef __cplusplus
}
#endif

AuthorityPageData* maAuthorityData(SettingsViewBlock* pBlock);
// The id whose authorities the pages show: the target's under view flag 16.
const char* maAuthorityObjectId(SettingsViewBlock* pBlock);
// The editing buttons of the user and owner pages as the user's authority
// on the object and the fields allow.
void maEnableUserAutlControls(HWND hwndPage, SettingsViewData* pView, AuthorityPageData* pData);
void maEnableOwnerAutlControls(HWND hwndPage, SettingsViewData* pView, AuthorityPageData* pData);
// A failure of an authority call shown with its code's text (caption 280).
void maShowAuthorityFailure(HWND hwndOwner, const char* pszName, u16 usRc);
// A field's text, stripped of blanks at both ends and in upper case.
void maAuthorityName(HWND hwndPage, int iControlId, char (&szName)[11]);

void maInitPublicAuthorityPage(SettingsViewBlock* pBlock);
void maInitUserAuthorityPage(SettingsViewBlock* pBlock);
void maInitOwnerAuthorityPage(SettingsViewBlock* pBlock);
void maControlsPublicAuthorityPage(SettingsViewBlock* pBlock);
void maControlsUserAuthorityPage(SettingsViewBlock* pBlock);
void maControlsOwnerAuthorityPage(SettingsViewBlock* pBlock);
u32 maAuthoritySectionChanged(SettingsViewBlock* pBlock);
u32 maApplyAuthorityChanges(SettingsViewBlock* pBlock);
void maFreeAuthorityData(void* pData);
