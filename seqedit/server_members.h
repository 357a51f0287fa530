// The sequence's member list on the server (attribute 1901) and the general
// records and container names of its members.
#pragma once
#include <qrvn/mm_records.h>
#include <qrvn/object_attributes.h>
#include <qrvn/seq_records.h>

#include <vector>

// A listed member the server knows: its general record and container name.
struct AqMemberEntry {
  ObjectAttributeRecord general;  // the first 887 bytes filled
  char szContainer[51];
};

enum AqServerCodes : u16 {
  AQ_SRV_MORE_DATA = 0x8633,
  AQ_SRV_BUFFER_TOO_SMALL = 0x8634,
  AQ_SRV_MEMBER_GONE = 0x8608,
  AQ_SRV_NOT_AUTHORISED = 0x860A,
  AQ_SRV_IN_BASE_CONTAINER = 0x863F,
};

// A listed member id: 20 characters and a NUL.
enum { AQ_LISTED_ID_SIZE = 21 };

// Makes a member list that the server answered with ulBytes bytes into a
// buffer of ulSize bytes safe to walk: only the whole ids that it holds
// stay, each ended by its NUL, followed by the empty id. A partial id at
// the end of an answer, or one that lacks its NUL, cannot lead a walk past
// the buffer.
extern "C" void aqKeepWholeMembers(char* pList, u32 ulSize, u32 ulBytes);

// The member list of the sequence, sized for that many members (grown once
// when the server says it needs more): AQ_READ_* codes; *ppList is a
// zero-filled, malloc'd list of 21-byte ids ended by an empty one.
u16 aqReadServerMembers(const MmApiInfo* pMmApiInfo, u32 ulCount, char** ppList);

// The ids of a member list in order.
template <class F>
void aqForEachListedMember(const char* pList, F f) {
  if (!pList) return;
  for (const char* p = pList; *p; p += AQ_LISTED_ID_SIZE) f(p);
}

// Reads the general record and the container name of every listed member
// of the editor's list, in order; members the server no longer knows are
// left out. 0, AQ_READ_FAILED, AQ_READ_NO_MEMORY or 34314.
u16 aqRetrieveGenAttributes(const MmApiInfo* pMmApiInfo, std::vector<AqMemberEntry>& members);
