// One user's authority as the notebook's authority pages keep it in the
// list library's lists: the users as read, and the changes not yet sent.
#pragma once
#include "qrvn/layout.h"

enum AuthorityAction : u16 {
  AUTHORITY_LISTED = 0,  // an entry of the list of users
  AUTHORITY_ADD = 1,
  AUTHORITY_CHANGE = 2,
  AUTHORITY_REMOVE = 3,
};

#pragma pack(push, 1)
struct AuthorityChange {
  u16 usAction;     // AuthorityAction
  u16 usAuthority;  // AuthorityCode
  char szUser[11];
};
#pragma pack(pop)
QRVN_LAYOUT(AuthorityChange, 15);
QRVN_AT(AuthorityChange, usAuthority, 2);
QRVN_AT(AuthorityChange, szUser, 4);
