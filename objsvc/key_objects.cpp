// The members of a key object, asked of the server and ranked by the user's
// preferences: reachable files, languages, member types and selection texts.
#define QRVN_MODULE "key_objects"
#include <stdlib.h>
#include <string.h>

#include "client_road.h"
#include "file_utilities.h"
#include "key_preferences.h"
#include "path_forms.h"
#include "qrvn/object_files.h"
#include "qrvn/sdds_item.h"
#include "qrvn/trace.h"
#include "qrvnbsw.h"

namespace {

constexpr u32 ROW_SIZE = sizeof(KeyMemberEntry);
constexpr u32 SELECTION_MAX = 50;
constexpr u32 FUNCTION_RESOLVE_KEY_OBJECT = 15;
constexpr u32 REPLY_WAIT_SECS = 120;
constexpr char SERVER_PROGRAM[] = "KDX/JRV/RRP/PGM";

struct KeyMemberRecord {
  char id[21];
  char* languages;  // 3-character codes run together
  char type[9];
  char pcPath[260];
  char repoPath[objsvc::SHARE_PATH_FIELD];  // room for the drive prefix of its PC form
  char* selections;   // texts of up to 50 characters run together, or null
};

struct KeyMemberRank {
  u32 index, accessibility, language, type, selection;
};

// Everything the call allocates, released on every path.
struct Work {
  void* request = nullptr;
  void* reply = nullptr;
  KeyMemberRecord* members = nullptr;
  u32 memberCount = 0;
  KeyMemberRank* ranks = nullptr;
  ~Work() {
    bsReleaseSDDS(request);
    free(reply);
    for (u32 i = 0; members && i < memberCount; ++i) {
      free(members[i].languages);
      free(members[i].selections);
    }
    free(members);
    free(ranks);
  }
};

bool beginsWithUMS(const char* pszType) { return _strnicmp(pszType, "UMS", 3) == 0; }

// Server form to PC form: '/' becomes '\'; a repository path goes onto the
// folder share's drive.
u16 toPcForm(u32 ulConvId, KeyMemberRecord& m, char chDrive) {
  u16 rc = objsvc::ooDLStoPWSPaths(ulConvId, m.pcPath, chDrive, objsvc::PATH_FORM_PC_FILE);
  if (rc == 0) rc = objsvc::ooDLStoPWSPaths(ulConvId, m.repoPath, chDrive, objsvc::PATH_FORM_SHARE);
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

u32 languageRank(const objsvc::KeyPreferences& prefs, const char* pszLanguages) {
  for (u32 slot = 0; slot < objsvc::LANGUAGE_SLOTS; ++slot) {
    const char* pszSlot = prefs.languages[slot];
    if (!pszSlot[0]) continue;
    size_t n = strlen(pszLanguages);
    for (size_t at = 0; at < n; at += 3)
      if (_strnicmp(pszLanguages + at, pszSlot, 3) == 0) return slot + 1;
  }
  return objsvc::LANGUAGE_SLOTS + 1;
}

u32 typeRank(const objsvc::KeyPreferences& prefs, const char* pszType) {
  for (u32 i = 0; i < objsvc::TYPE_ORDER_ENTRIES; ++i)
    if (_stricmp(prefs.typeOrder[i], pszType) == 0) return i + 1;
  return objsvc::TYPE_ORDER_ENTRIES + 1;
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

// Reads member after member from the reply; each read takes the packets it
// copies, so the next read of an item id gets that id's next packet.
u16 readMember(const void* pReply, u32 ulLen, bool accessibility, bool selectionInUse, KeyMemberRecord& m) {
  u32 ulLangLen = 0;
  if (!bsFindSDDSValue(pReply, ulLen, 530, &ulLangLen, nullptr)) {
    QRVN_ERRPT("ok", "EXC_ATTR_NOT_FOUND");
    return 0x614;
  }
  m.languages = static_cast<char*>(calloc(1, static_cast<size_t>(ulLangLen) + 1));
  if (!m.languages) return 4;
  u32 ulSelections = 0;
  // Each destination keeps room for its own zero byte.
  SddsItem items[6] = {textItem(510, m.id, sizeof m.id - 1), textItem(520, m.type, sizeof m.type - 1),
                       textItem(530, m.languages, ulLangLen)};
  u32 n = 3;
  if (accessibility) {
    items[n++] = textItem(540, m.pcPath, sizeof m.pcPath - 1);
    items[n++] = textItem(550, m.repoPath, objsvc::SHARE_PATH_FIELD - 1);
  }
  if (selectionInUse) items[n++] = SddsItem{&ulSelections, 4, SDDS_KIND_U32, 560, 0};
  if (bsUnPackageSDDS(pReply, ulLen, n, BSW_MODE_COPY, items) != 0) {
    QRVN_ERRPT("ok", "EXC_EXTRACT_FAILED");
    return 0x614;
  }
  bsNormaliseText(m.type);
  if (!accessibility || beginsWithUMS(m.type)) m.pcPath[0] = m.repoPath[0] = '\0';
  if (selectionInUse && ulSelections) {
    if (ulSelections > (0xFFFFFFFFu - 1) / SELECTION_MAX) return 4;
    m.selections = static_cast<char*>(malloc(static_cast<size_t>(ulSelections) * SELECTION_MAX + 1));
    if (!m.selections) return 4;
    size_t used = 0;
    for (u32 i = 0; i < ulSelections; ++i) {
      u32 ulGot = 0;
      if (bsCopyNextSDDSValue(pReply, ulLen, 570, m.selections + used, SELECTION_MAX, &ulGot, nullptr) != 0) {
        QRVN_ERRPT("ok", "EXC_EXTRACT_FAILED");
        return 0x614;
      }
      // Each text takes its own 50-character step, blank-padded when the
      // server sends it shorter, so that the walk below finds every text.
      size_t got = ulGot > SELECTION_MAX ? SELECTION_MAX : ulGot;
      memset(m.selections + used + got, ' ', SELECTION_MAX - got);
      used += SELECTION_MAX;
    }
    m.selections[used] = '\0';
  }
  return 0;
}

u16 resolve(const qrvn::TraceScope& fn, u16 usVariant, u32 ulConvId, const char* pszKeyId,
            const KeySelectionCriteria* pCriteria, u32 ulBufLen, u32* pulNeeded, u32* pulRows,
            KeyMemberEntry* pBuffer) {
  objsvc::KeyPreferences prefs;
  u16 rc = objsvc::readKeyPreferences(ulConvId, &prefs);
  if (rc != 0) return rc;

  char padded[SELECTION_MAX + 1] = {};
  bool selectionInUse = false;
  if (pCriteria && pCriteria->pszSelection) {
    if (strlen(pCriteria->pszSelection) > SELECTION_MAX) {
      QRVN_ERRPT("ok", "EXC_ESC_TOO_LONG");
      return 0x619;
    }
    strcpy(padded, pCriteria->pszSelection);
    ogStrStrip(padded);
    selectionInUse = padded[0] != '\0';
    memset(padded + strlen(padded), ' ', SELECTION_MAX - strlen(padded));
  }
  char chDrive = 0;
  if (prefs.accessibleFirst) {
    rc = objsvc::shareDriveLetter(ulConvId, &chDrive);
    if (rc != 0) {
      QRVN_ERRPT("ok", "EXC_NO_DRIVE_FOUND");
      return rc;
    }
  }

  Work work;
  char keyId[20];
  memset(keyId, 0, sizeof keyId);  // a shorter id is padded by the packer
  memcpy(keyId, pszKeyId, strnlen(pszKeyId, sizeof keyId));
  u8 accessibility = prefs.accessibleFirst ? 1 : 0;
  u8 selection = selectionInUse ? 1 : 0;
  SddsItem items[4] = {{&usVariant, 2, SDDS_KIND_U16, 1, 0},
                       {keyId, sizeof keyId, SDDS_KIND_TEXT, 100, 1},
                       {&accessibility, 1, SDDS_KIND_RAW, 110, 0},
                       {&selection, 1, SDDS_KIND_RAW, 120, 0}};
  u32 ulRequestLen = 0;
  if (bsPackageSDDS(items, 4, &work.request, &ulRequestLen) != 0) {
    QRVN_ERRPT("ok", "EXC_MEMORY_ERR");
    return 4;
  }
  ProcessRequestBlock request{};
  request.usLength = sizeof request;
  request.ulConvId = ulConvId;
  strcpy(request.szPgmName, SERVER_PROGRAM);
  request.ulFunctionId = FUNCTION_RESOLVE_KEY_OBJECT;
  request.ulDataVersion = 1;
  request.pData = work.request;
  request.ulDataLen = ulRequestLen;
  request.ulWaitSecs = REPLY_WAIT_SECS;
  ProcessReplyBlock reply{};
  reply.usLength = sizeof reply;
  rc = objsvc::processSync(&request, &reply);
  work.reply = reply.pData;
  if (rc == 1026 || rc == 1061 || rc == 1063) {
    QRVN_ERRPT("ok", "EXC_INTERNAL_ERROR");
    return 0x614;
  }
  if (rc != 0) {
    QRVN_ERRPT("ok", "EXC_PROCESS_SYNC_ERROR");
    return rc;
  }
  if (reply.ulRC != 0) {
    QRVN_ERRPT("ok", "EXC_HOST_SIDE_FAILED");
    return static_cast<u16>(reply.ulRC);
  }
  if (reply.ulDataVersion != 1) {
    QRVN_ERRPT("ok", "EXC_BAD_FORMAT");
    return 0x614;
  }
  const void* pReply = reply.pData;
  u32 ulReplyLen = reply.pData ? reply.ulDataLen : 0;
  SddsItem countItem{nullptr, 0, 0, 500, 0};
  if (bsUnPackageSDDS(pReply, ulReplyLen, 1, BSW_MODE_POINTER, &countItem) != 0) {
    QRVN_ERRPT("ok", "EXC_MEMORY_ERR");
    return 4;
  }
  if (!countItem.pValue || countItem.ulValueLen < 4) {
    QRVN_ERRPT("ok", "EXC_ATTR_NOT_FOUND");
    return 0x614;
  }
  u32 ulCount = 0;
  memcpy(&ulCount, countItem.pValue, 4);
  fn.value(10, "Members", ulCount);
  if (ulCount == 0) return 0;
  // Sizes that come from the server are computed without wrapping.
  if (ulCount > 0xFFFFFFFFu / sizeof(KeyMemberRecord) || ulCount > 0xFFFFFFFFu / ROW_SIZE) return 4;
  work.members = static_cast<KeyMemberRecord*>(calloc(ulCount, sizeof(KeyMemberRecord)));
  if (!work.members) return 4;
  for (u32 i = 0; i < ulCount; ++i) {
    work.memberCount = i + 1;
    rc = readMember(pReply, ulReplyLen, prefs.accessibleFirst, selectionInUse, work.members[i]);
    if (rc != 0) return rc;
    if (prefs.accessibleFirst && toPcForm(ulConvId, work.members[i], chDrive) != 0) {
      QRVN_ERRPT("ok", "EXC_EXTRACT_FAILED");
      return 0x614;
    }
  }
  bsReleaseSDDS(nullptr);  // reading of the reply is done

  work.ranks = static_cast<KeyMemberRank*>(calloc(ulCount, sizeof(KeyMemberRank)));
  if (!work.ranks) return 4;
  for (u32 i = 0; i < ulCount; ++i) {
    KeyMemberRecord& m = work.members[i];
    KeyMemberRank& r = work.ranks[i];
    r.index = i;
    r.accessibility = prefs.accessibleFirst ? accessibilityRank(ulConvId, m) : 0;
    r.language = languageRank(prefs, m.languages);
    r.type = typeRank(prefs, m.type);
    r.selection = selectionInUse ? selectionRank(padded, m.selections) : 0;
  }
  qsort(work.ranks, ulCount, sizeof(KeyMemberRank), compareRanks);

  u32 ulRows = ulCount < ulBufLen / ROW_SIZE ? ulCount : ulBufLen / ROW_SIZE;
  *pulNeeded = ulCount * ROW_SIZE;
  if (ulBufLen < ROW_SIZE) {
    QRVN_ERRPT("ok", "EXC_BUFFER_TOO_SMALL");
    return 0x8633;
  }
  u32 ulPriority = 1;
  for (u32 i = 0; i < ulRows; ++i) {
    KeyMemberEntry e{};
    memcpy(e.szMemberId, work.members[work.ranks[i].index].id, sizeof e.szMemberId);
    e.ulPriority = ulPriority;
    memcpy(&pBuffer[i], &e, sizeof e);
    *pulRows = i + 1;
    if (i + 1 < ulCount && !sameRank(work.ranks[i], work.ranks[i + 1])) ++ulPriority;
  }
  return *pulNeeded > ulBufLen ? 0x8634 : 0;
}

}  // namespace

extern "C" u16 okResolveKeyObject(u16 usVariant, u32 ulConvId, const char* pszKeyId, KeySelectionCriteria* pCriteria,
                                  u16 usFormat, u32 ulBufLen, u32* pulBytesNeeded, u32* pulRows,
                                  KeyMemberEntry* pBuffer) {
  QRVN_FUNCTION("OK", "okResolveKeyObject");
  u32 ulNeeded = 0, ulRows = 0;
  u16 rc;
  if (!pszKeyId) {
    QRVN_ERRPT("ok", "EXC_BAD_OBJECTID");
    rc = 0x8616;
  } else if (pCriteria && pCriteria->usKind != 6) {
    QRVN_ERRPT("ok", "EXC_INV_SELCRIT");
    rc = 0x865D;
  } else if (usFormat != 1) {
    rc = 0x617;
  } else if (!pulBytesNeeded && !pulRows) {
    QRVN_ERRPT("ok", "EXC_INV_PARMS");
    rc = 0x610;
  } else if (ulBufLen != 0 && !pBuffer) {
    QRVN_ERRPT("ok", "EXC_BAD_OUTPUT_BUFFER");
    rc = 0x863A;
  } else {
    rc = resolve(fn, usVariant, ulConvId, pszKeyId, pCriteria, ulBufLen, &ulNeeded, &ulRows, pBuffer);
    bsReleaseSDDS(nullptr);
  }
  // The row count is 0 on every failure; what fitted comes with 0x8634.
  if (rc != 0 && rc != 0x8634) ulRows = 0;
  if (rc != 0 && rc != 0x8633 && rc != 0x8634) ulNeeded = 0;
  if (pulBytesNeeded) *pulBytesNeeded = ulNeeded;
  if (pulRows) *pulRows = ulRows;
  return fn.ret(rc);
}
