// The members of a key object, asked of the server and ranked by the user's
// preferences: reachable files, languages, member types and selection texts.
#define QRVN_MODULE "key_objects"
#include "key_objects.h"

#include <windows.h>
#include <stdlib.h>
#include <string.h>

#include <new>

#include "client_road.h"
#include "file_utilities.h"
#include "key_preferences.h"
#include "path_forms.h"
#include "qrvn/comm_rc.h"
#include "qrvn/objsvc_rc.h"
#include "request.h"

using namespace objsvc;

namespace {

constexpr u32 ROW_SIZE = sizeof(KeyMemberEntry);
constexpr u32 SELECTION_MAX = 50;
// The smallest packet of a reply: its length, format and code point.
constexpr u32 PACKET_HEAD = 8;

enum : u16 { ITEM_KEY_ID = 100, ITEM_ACCESSIBILITY = 110, ITEM_SELECTION_IN_USE = 120 };
enum : u16 {
  ITEM_MEMBER_COUNT = 500,
  ITEM_MEMBER_ID = 510,
  ITEM_TYPE = 520,
  ITEM_LANGUAGES = 530,
  ITEM_PC_PATH = 540,
  ITEM_REPO_PATH = 550,
  ITEM_SELECTION_COUNT = 560,
  ITEM_SELECTION_TEXT = 570,
};

struct KeyMemberRecord {
  char id[OBJECT_ID_LEN + 2];  // one byte more shows an id that is too long
  char* languages;             // 3-character codes run together
  char type[9];
  char pcPath[MAX_PATH + 1];               // one byte more shows a path that is too long
  char repoPath[SHARE_PATH_FIELD];         // room for the drive prefix of its PC form
  char* selections;                        // texts of up to 50 characters run together, or null
};

struct KeyMemberRank {
  u32 index, accessibility, language, type, selection;
};

// The member table and the rank table, released on every path.
struct Work {
  KeyMemberRecord* members = nullptr;
  u32 memberSlots = 0;  // slots whose texts may be allocated
  KeyMemberRank* ranks = nullptr;
  ~Work() {
    for (u32 i = 0; i < memberSlots; ++i) clear(members[i]);
    free(members);
    free(ranks);
  }
  static void clear(KeyMemberRecord& m) {
    free(m.languages);
    free(m.selections);
    memset(&m, 0, sizeof m);
  }
};

// What the call asks, and where its rows go: the caller's buffer, or rows
// allocated once the number of members is known.
struct Call {
  u16 usVariant;
  u32 ulConvId;
  const char* pszKeyId;
  const KeySelectionCriteria* pCriteria;
  u32 ulBufLen;
  KeyMemberEntry* pBuffer;
  std::vector<KeyMemberEntry>* pAllocated;
};

bool beginsWithUMS(const char* pszType) { return _strnicmp(pszType, "UMS", 3) == 0; }

// Server form to PC form: '/' becomes '\'; a repository path goes onto the
// folder share's drive.
u16 toPcForm(u32 ulConvId, KeyMemberRecord& m, char chDrive) {
  u16 rc = ooDLStoPWSPaths(ulConvId, m.pcPath, chDrive, PATH_FORM_PC_FILE);
  if (rc == 0) rc = ooDLStoPWSPaths(ulConvId, m.repoPath, chDrive, PATH_FORM_SHARE);
  return rc;
}

u32 accessibilityRank(u32 ulConvId, KeyMemberRecord& m) {
  if (beginsWithUMS(m.type)) return 1;
  FileInfoBlock info{sizeof(FileInfoBlock), m.pcPath, m.repoPath, 0};
  char one[sizeof(ResolvedFileEntry)];
  u32 ulNames = 0;
  u16 rc = obResolveFilename(ulConvId, nullptr, &info, 1, sizeof one, nullptr, &ulNames, one);
  return rc == 0 && ulNames > 0 ? 1 : 2;
}

u32 languageRank(const KeyPreferences& prefs, const char* pszLanguages) {
  for (u32 slot = 0; slot < LANGUAGE_SLOTS; ++slot) {
    const char* pszSlot = prefs.languages[slot];
    if (!pszSlot[0]) continue;
    size_t n = strlen(pszLanguages);
    for (size_t at = 0; at < n; at += 3)
      if (_strnicmp(pszLanguages + at, pszSlot, 3) == 0) return slot + 1;
  }
  return LANGUAGE_SLOTS + 1;
}

u32 typeRank(const KeyPreferences& prefs, const char* pszType) {
  for (u32 i = 0; i < TYPE_ORDER_ENTRIES; ++i)
    if (_stricmp(prefs.typeOrder[i], pszType) == 0) return i + 1;
  return TYPE_ORDER_ENTRIES + 1;
}

u32 selectionRank(const char* pszPadded, const char* pszTexts) {
  if (!pszPadded || !pszTexts) return 0;
  size_t n = strlen(pszTexts);
  for (size_t at = 0; at < n; at += SELECTION_MAX)
    if (_strnicmp(pszTexts + at, pszPadded, SELECTION_MAX) == 0) return 1;
  return 2;
}

int compareRanks(const void* pa, const void* pb) {
  auto* a = static_cast<const KeyMemberRank*>(pa);
  auto* b = static_cast<const KeyMemberRank*>(pb);
  const u32 ka[] = {a->accessibility, a->language, a->type, a->selection, a->index};
  const u32 kb[] = {b->accessibility, b->language, b->type, b->selection, b->index};
  for (int i = 0; i < 5; ++i)
    if (ka[i] != kb[i]) return ka[i] < kb[i] ? -1 : 1;
  return 0;
}

bool sameRank(const KeyMemberRank& a, const KeyMemberRank& b) {
  return a.accessibility == b.accessibility && a.language == b.language && a.type == b.type &&
         a.selection == b.selection;
}

SddsItem textItem(u16 usId, char* pDest, u32 ulRoom) { return SddsItem{pDest, ulRoom, SDDS_KIND_TEXT, usId, 1}; }

u16 extractFailed() {
  QRVN_ERRPT("ok", "EXC_EXTRACT_FAILED");
  return OS_RC_BAD_FORMAT;
}

// Reads the member's selection texts, each in its own 50-character step.
u16 readSelections(StreamView s, u32 ulCount, KeyMemberRecord& m) {
  // Every text is a packet of the reply: a count that the reply cannot
  // hold is malformed, and sizes nothing.
  if (ulCount > s.len / PACKET_HEAD) {
    QRVN_ERRPT("ok", "EXC_BAD_FORMAT");
    return OS_RC_BAD_FORMAT;
  }
  m.selections = static_cast<char*>(malloc(static_cast<size_t>(ulCount) * SELECTION_MAX + 1));
  if (!m.selections) return OS_RC_NO_MEMORY;
  size_t used = 0;
  for (u32 i = 0; i < ulCount; ++i) {
    u32 ulGot = 0;
    if (copyNextValue(s, ITEM_SELECTION_TEXT, m.selections + used, SELECTION_MAX, &ulGot, nullptr) != Copied::Value)
      return extractFailed();
    // Blank-padded when the server sends a text shorter, so that the walk
    // of the selection rank finds every text.
    size_t got = ulGot > SELECTION_MAX ? SELECTION_MAX : ulGot;
    memset(m.selections + used + got, ' ', SELECTION_MAX - got);
    used += SELECTION_MAX;
  }
  m.selections[used] = '\0';
  return 0;
}

// Reads member after member from the reply; each read takes the packets it
// copies, so the next read of an item id gets that id's next packet.
// *pbUsable is false for a member whose id or paths cannot be taken as the
// server sent them: its packets are read all the same.
u16 readMember(StreamView s, bool accessibility, bool selectionInUse, u32 ulConvId, char chDrive,
               KeyMemberRecord& m, bool* pbUsable) {
  u32 ulLangLen = 0;
  if (!findValue(s, ITEM_LANGUAGES, &ulLangLen, nullptr)) {
    QRVN_ERRPT("ok", "EXC_ATTR_NOT_FOUND");
    return OS_RC_BAD_FORMAT;
  }
  m.languages = static_cast<char*>(calloc(1, static_cast<size_t>(ulLangLen) + 1));
  if (!m.languages) return OS_RC_NO_MEMORY;
  u32 ulSelections = 0;
  SddsItem items[6] = {textItem(ITEM_MEMBER_ID, m.id, sizeof m.id - 1), textItem(ITEM_TYPE, m.type, sizeof m.type - 1),
                       textItem(ITEM_LANGUAGES, m.languages, ulLangLen)};
  u32 n = 3;
  if (accessibility) {
    items[n++] = textItem(ITEM_PC_PATH, m.pcPath, sizeof m.pcPath - 1);
    items[n++] = textItem(ITEM_REPO_PATH, m.repoPath, SHARE_PATH_FIELD - 1);
  }
  if (selectionInUse) items[n++] = SddsItem{&ulSelections, 4, SDDS_KIND_U32, ITEM_SELECTION_COUNT, 0};
  if (unpackCopies(s, items, n) != 0) return extractFailed();
  m.pcPath[sizeof m.pcPath - 1] = '\0';
  normalizeText(m.type);
  *pbUsable = items[0].ulValueLen == OBJECT_ID_LEN && (!accessibility || items[3].ulValueLen <= MAX_PC_PATH);
  if (!accessibility || beginsWithUMS(m.type)) m.pcPath[0] = m.repoPath[0] = '\0';
  if (selectionInUse && ulSelections) {
    u16 rc = readSelections(s, ulSelections, m);
    if (rc != 0) return rc;
  }
  // A path that does not fit its PC form is refused, never cut.
  if (*pbUsable && accessibility && toPcForm(ulConvId, m, chDrive) != 0) *pbUsable = false;
  return 0;
}

// The server's answer to function 15: its own code comes back unchanged, 4
// included; a request lost on the way is an internal error.
u16 requestCode(const ServiceRequest& req, u16 rc) {
  if (req.answered()) {
    QRVN_ERRPT("ok", "EXC_HOST_SIDE_FAILED");
    return req.serverCode();
  }
  if (rc == COMM_RC_SYSTEM_SERVICE || rc == COMM_RC_BAD_PACKET_FORMAT || rc == COMM_RC_CONVERSION) {
    QRVN_ERRPT("ok", "EXC_INTERNAL_ERROR");
    return OS_RC_BAD_FORMAT;
  }
  return rc;
}

u16 resolve(const qrvn::TraceScope& fn, const Call& c, u32* pulNeeded, u32* pulRows) {
  KeyPreferences prefs;
  u16 rc = readKeyPreferences(c.ulConvId, &prefs);
  if (rc != 0) return rc;

  char padded[SELECTION_MAX + 1] = {};
  bool selectionInUse = false;
  if (c.pCriteria && c.pCriteria->pszSelection) {
    if (strlen(c.pCriteria->pszSelection) > SELECTION_MAX) {
      QRVN_ERRPT("ok", "EXC_ESC_TOO_LONG");
      return OS_RC_ESC_TOO_LONG;
    }
    strcpy(padded, c.pCriteria->pszSelection);
    ogStrStrip(padded);
    selectionInUse = padded[0] != '\0';
    memset(padded + strlen(padded), ' ', SELECTION_MAX - strlen(padded));
  }
  char chDrive = 0;
  if (prefs.accessibleFirst) {
    rc = shareDriveLetter(c.ulConvId, &chDrive);
    if (rc != 0) {
      QRVN_ERRPT("ok", "EXC_NO_DRIVE_FOUND");
      return rc;
    }
  }

  ObjectIdText keyId(c.pszKeyId);
  const u8 accessibility = prefs.accessibleFirst ? 1 : 0;
  const u8 selection = selectionInUse ? 1 : 0;
  RequestItems items(c.usVariant);
  items.addText(ITEM_KEY_ID, keyId.ach, OBJECT_ID_LEN, 1);
  items.add(ITEM_ACCESSIBILITY, KIND_RAW, &accessibility, 1);
  items.add(ITEM_SELECTION_IN_USE, KIND_RAW, &selection, 1);
  ServiceRequest req(fn, c.ulConvId, FN_RESOLVE_KEY_OBJECT);
  rc = req.send(&items);
  if (rc != 0) return requestCode(req, rc);
  if ((rc = req.requireDataVersion()) != 0) return rc;

  const StreamView s{req.data(), req.length()};
  SddsItem countItem{};
  countItem.usItemId = ITEM_MEMBER_COUNT;
  if (unpackPointers(s, &countItem, 1) != 0) {
    QRVN_ERRPT("ok", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  if (!countItem.pValue || countItem.ulValueLen < 4) {
    QRVN_ERRPT("ok", "EXC_ATTR_NOT_FOUND");
    return OS_RC_BAD_FORMAT;
  }
  u32 ulCount = 0;
  memcpy(&ulCount, countItem.pValue, 4);
  fn.value(10, "Members", ulCount);
  if (ulCount == 0) return 0;
  // Every member is at least its packets of the reply: a count that the
  // reply cannot hold is malformed, and sizes nothing.
  const u32 ulMemberPackets = 3 + (prefs.accessibleFirst ? 2 : 0) + (selectionInUse ? 1 : 0);
  if (ulCount > s.len / (PACKET_HEAD * ulMemberPackets)) {
    QRVN_ERRPT("ok", "EXC_BAD_FORMAT");
    return OS_RC_BAD_FORMAT;
  }
  Work work;
  work.members = static_cast<KeyMemberRecord*>(calloc(ulCount, sizeof(KeyMemberRecord)));
  if (!work.members) return OS_RC_NO_MEMORY;
  u32 ulUsable = 0;
  for (u32 i = 0; i < ulCount; ++i) {
    KeyMemberRecord& m = work.members[ulUsable];
    work.memberSlots = ulUsable + 1;
    bool usable = false;
    rc = readMember(s, prefs.accessibleFirst, selectionInUse, c.ulConvId, chDrive, m, &usable);
    if (rc != 0) return rc;
    if (usable) {
      ++ulUsable;
      continue;
    }
    // A shortened id or path would name another object or file.
    fn.value(11, "member refused", i);
    QRVN_ERRPT("ok", "EXC_MEMBER_REFUSED");
    Work::clear(m);
  }
  endReading();  // reading of the reply is done
  fn.value(12, "Usable members", ulUsable);
  if (ulUsable == 0) return 0;

  work.ranks = static_cast<KeyMemberRank*>(calloc(ulUsable, sizeof(KeyMemberRank)));
  if (!work.ranks) return OS_RC_NO_MEMORY;
  for (u32 i = 0; i < ulUsable; ++i) {
    KeyMemberRecord& m = work.members[i];
    KeyMemberRank& r = work.ranks[i];
    r.index = i;
    r.accessibility = prefs.accessibleFirst ? accessibilityRank(c.ulConvId, m) : 0;
    r.language = languageRank(prefs, m.languages);
    r.type = typeRank(prefs, m.type);
    r.selection = selectionInUse ? selectionRank(padded, m.selections) : 0;
  }
  qsort(work.ranks, ulUsable, sizeof(KeyMemberRank), compareRanks);

  const u32 ulRows = ulUsable < c.ulBufLen / ROW_SIZE ? ulUsable : c.ulBufLen / ROW_SIZE;
  *pulNeeded = ulUsable * ROW_SIZE;
  if (c.ulBufLen < ROW_SIZE) {
    QRVN_ERRPT("ok", "EXC_BUFFER_TOO_SMALL");
    return OS_RC_BUFFER_TOO_SMALL;
  }
  KeyMemberEntry* pRows = c.pBuffer;
  if (c.pAllocated) {
    try {
      c.pAllocated->resize(ulRows);
    } catch (const std::bad_alloc&) {
      QRVN_ERRPT("ok", "EXC_MEMORY_ERR");
      return OS_RC_NO_MEMORY;
    }
    pRows = c.pAllocated->data();
  }
  u32 ulPriority = 1;
  for (u32 i = 0; i < ulRows; ++i) {
    KeyMemberEntry e{};
    memcpy(e.szMemberId, work.members[work.ranks[i].index].id, sizeof e.szMemberId);
    e.ulPriority = ulPriority;
    memcpy(&pRows[i], &e, sizeof e);
    *pulRows = i + 1;
    if (i + 1 < ulUsable && !sameRank(work.ranks[i], work.ranks[i + 1])) ++ulPriority;
  }
  return *pulNeeded > c.ulBufLen ? OS_RC_MORE_DATA : 0;
}

// The checks, the resolution and the counting outputs, for both callers.
u16 resolveKeyObject(const Call& c, u16 usFormat, u32* pulBytesNeeded, u32* pulRows) {
  QRVN_FUNCTION("OK", "okResolveKeyObject");
  u32 ulNeeded = 0, ulRows = 0;
  u16 rc;
  if (!c.pszKeyId) {
    QRVN_ERRPT("ok", "EXC_BAD_OBJECTID");
    rc = OS_RC_OBJECT_ID_MISSING;
  } else if (c.pCriteria && c.pCriteria->usKind != 6) {
    QRVN_ERRPT("ok", "EXC_INV_SELCRIT");
    rc = OS_RC_INV_SEL_CRIT;
  } else if (usFormat != 1) {
    rc = OS_RC_INV_RTN_FORMAT;
  } else if (!pulBytesNeeded && !pulRows) {
    QRVN_ERRPT("ok", "EXC_INV_PARMS");
    rc = OS_RC_INV_PARMS;
  } else if (c.ulBufLen != 0 && !c.pBuffer && !c.pAllocated) {
    QRVN_ERRPT("ok", "EXC_BAD_OUTPUT_BUFFER");
    rc = OS_RC_OUTPUT_BUFFER_MISSING;
  } else {
    rc = resolve(fn, c, &ulNeeded, &ulRows);
  }
  // The row count is 0 on every failure; what fitted comes with 0x8634.
  if (rc != 0 && rc != OS_RC_MORE_DATA) ulRows = 0;
  if (rc != 0 && rc != OS_RC_BUFFER_TOO_SMALL && rc != OS_RC_MORE_DATA) ulNeeded = 0;
  if (c.pAllocated) c.pAllocated->resize(ulRows);
  if (pulBytesNeeded) *pulBytesNeeded = ulNeeded;
  if (pulRows) *pulRows = ulRows;
  return fn.ret(rc);
}

}  // namespace

extern "C" u16 okResolveKeyObject(u16 usVariant, u32 ulConvId, const char* pszKeyId, KeySelectionCriteria* pCriteria,
                                  u16 usFormat, u32 ulBufLen, u32* pulBytesNeeded, u32* pulRows,
                                  KeyMemberEntry* pBuffer) {
  return resolveKeyObject(Call{usVariant, ulConvId, pszKeyId, pCriteria, ulBufLen, pBuffer, nullptr}, usFormat,
                          pulBytesNeeded, pulRows);
}

u16 objsvc::resolveKeyObjectRows(u32 ulConvId, const char* pszKeyId, KeySelectionCriteria* pCriteria, u32 ulRoom,
                                 u32* pulBytesNeeded, std::vector<KeyMemberEntry>* pRows) {
  pRows->clear();
  u32 ulRows = 0;
  return resolveKeyObject(Call{0, ulConvId, pszKeyId, pCriteria, ulRoom, nullptr, pRows}, 1, pulBytesNeeded,
                          &ulRows);
}
