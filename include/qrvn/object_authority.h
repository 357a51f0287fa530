// Authority codes and the authority list of an object (packed, little-endian).
#pragma once
#include "qrvn/layout.h"

enum AuthorityCode : u16 {
  AUT_NONE = 0,
  AUT_ALL = 1,
  AUT_CHANGE = 2,
  AUT_USE = 3,
  AUT_EXCLUDE = 4,
  AUT_USER_DEFINED = 5,
  AUT_AUTHORIZATION_LIST = 6,
};

#pragma pack(push, 1)

struct ObjectAuthorityEntry {
  char szUser[11];
  u16 usAuthority;  // AuthorityCode
};
QRVN_LAYOUT(ObjectAuthorityEntry, 13);
QRVN_AT(ObjectAuthorityEntry, usAuthority, 11);

// Followed by the entries; "*PUBLIC" is one of them.
struct ObjectAuthorityList {
  u32 ulBytesAvailable;  // 30 + 13 x entries of the whole list
  u32 ulEntries;         // entries in this answer
  char szAuthList[11];
  char szOwner[11];
  ObjectAuthorityEntry aEntries[1];
};
QRVN_AT(ObjectAuthorityList, ulEntries, 4);
QRVN_AT(ObjectAuthorityList, szAuthList, 8);
QRVN_AT(ObjectAuthorityList, szOwner, 19);
QRVN_AT(ObjectAuthorityList, aEntries, 30);
constexpr u32 AUTHORITY_LIST_HEAD_SIZE = 30;

#pragma pack(pop)
