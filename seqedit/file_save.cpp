// Saving the rows: the server's member list first, then the member-info
// file, so that the file is written only after every server change went
// through.
#define QRVN_MODULE "file_save"
#include <windows.h>

#include <ctype.h>
#include <io.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

#include <qrvn/wait_cursor.h>

#include "aq_trace.h"
#include "editor_lifecycle.h"
#include "library_state.h"
#include "member_file.h"
#include "messages.h"
#include "qrvn/qrvnosw.h"
#include "row_texts.h"
#include "rows.h"
#include "server_members.h"
#include "test_exports.h"

namespace {

u8 percent(u32 value) { return static_cast<u8>(value > 100 ? 100 : value); }

// "<a><sep><b>": the two numbers; false for an empty text or one that does
// not start with a number (the "not applicable" text of audio members).
bool readPair(const char* text, u8* a, u8* b) {
  if (!isdigit(static_cast<unsigned char>(text[0]))) return false;
  const char* end = nullptr;
  *a = percent(aqReadUnsigned(text, &end));
  *b = *end ? percent(aqReadUnsigned(end + 1)) : 0;
  return true;
}

// The milliseconds of a duration text, minutes and seconds. A pasted row's
// text was never checked as a typed one is: the sum is made in 64 bits, and
// a duration longer than the file's field holds is stored as the longest it
// holds (shown as the longest the editor shows, like every stored duration
// beyond that).
u32 durationMs(const char* text) {
  const char* end = nullptr;
  const unsigned long long minutes = aqReadUnsigned(text, &end);
  const unsigned long long seconds = *end ? aqReadUnsigned(end + 1) : 0;
  const unsigned long long ms = minutes * 60000 + seconds * 1000;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<u32>(ms);
}

void writeRecord(const SequenceRecord* r, char endSuffix, MemberInfoRecord* f) {
  aqCopySlot(f->szMemberId, sizeof f->szMemberId, r->pszMemberId);
  f->ulNumber = r->ulNumber;
  const char* end = nullptr;
  i32 ref = aqReadSigned(r->pszStartRef, &end);
  if (*end && *end == endSuffix) ref = -ref;
  f->lStartRef = ref;
  f->ulDurationMs = durationMs(r->pszDuration);
  if (!readPair(r->pszPosition, &f->ucX, &f->ucY)) f->ucX = f->ucY = QRVN_MIF_NO_POSITION;
  if (!readPair(r->pszSize, &f->ucWidth, &f->ucHeight)) f->ucWidth = f->ucHeight = 0;
}

// The test build can make the member file's writes stop at that many bytes
// from its start, as a full drive does (aqTestLimitMemberFileWrites).
u32 s_writeLimit = UINT32_MAX;

// Puts the bytes in place of the open file's content: written over it from
// its start, then the file cut to their size, so that the old content is
// overwritten in the room it took. False when any step fell short.
bool replaceContent(int fd, const u8* bytes, size_t size) {
  if (_lseek(fd, 0, SEEK_SET) != 0) return false;
  const size_t allowed = size < s_writeLimit ? size : s_writeLimit;
  if (allowed && _write(fd, bytes, static_cast<unsigned>(allowed)) != static_cast<int>(allowed)) return false;
  return allowed == size && _chsize(fd, static_cast<long>(size)) == 0;
}

struct Listed {
  std::string id;
  bool unseen;
  bool removed = false;
};

// The member list that the server holds after the changes of a save, in the
// form in which the server answers it.
char* listAfterSave(const std::vector<Listed>& listed) {
  auto* list = static_cast<char*>(calloc(1, listed.size() * AQ_LISTED_ID_SIZE + 1));
  if (!list) return nullptr;
  char* p = list;
  for (const Listed& l : listed) {
    if (l.removed) continue;
    aqCopySlot(p, AQ_LISTED_ID_SIZE, l.id.c_str());
    p += AQ_LISTED_ID_SIZE;
  }
  return list;
}

enum class Saved { Yes, NoMemory, Failed };

// The editor's list of the server's members after a save that stopped: it
// follows every add and remove that the server took before the step that
// failed, so that the next save neither adds those members again nor
// forgets the ones removed. Without memory for it the old list stays.
Saved keepAcceptedList(MmSequenceEditor* ed, const std::vector<Listed>& listed, u8* image, Saved why) {
  free(image);
  if (char* accepted = listAfterSave(listed)) {
    free(ed->pServerMembers);
    ed->pServerMembers = accepted;
  }
  return why;
}

Saved save(MmApiInfo* info, MmSequenceEditor* ed) {
  const MmApiRequest* req = info->pRequest;
  HWND lv = ed->hwndListView;
  const u32 rows = static_cast<u32>(aqRowCount(lv));
  std::vector<Listed> listed;
  aqForEachListedMember(ed->pServerMembers, [&](const char* id) { listed.push_back({id, true}); });
  const size_t size = sizeof(MemberInfoHeader) + sizeof(MemberInfoRecord) * rows;
  u8* image = static_cast<u8*>(calloc(1, size + 1));
  if (!image) return Saved::NoMemory;
  *reinterpret_cast<MemberInfoHeader*>(image) = {sizeof(MemberInfoHeader), rows, sizeof(MemberInfoRecord)};
  const char endSuffix = aqFirstChar(AQ_STR_SUFFIX_END);
  for (u32 i = 0; i < rows; ++i) {
    const SequenceRecord* r = aqGetRowRecord(lv, static_cast<int>(i));
    auto* f = reinterpret_cast<MemberInfoRecord*>(image + sizeof(MemberInfoHeader) + sizeof(MemberInfoRecord) * i);
    writeRecord(r, endSuffix, f);
    Listed* unseen = nullptr;
    bool known = false;
    for (Listed& l : listed) {
      if (l.id != f->szMemberId) continue;
      known = true;
      if (l.unseen) {
        unseen = &l;
        break;
      }
    }
    if (unseen) {
      unseen->unseen = false;
    } else if (!known) {
      if (ooSetObjectAttribute(1, req->ulConvId, req->szObjectId, ATTR_SEQUENCE_MEMBERS, 1, f->szMemberId, nullptr))
        return keepAcceptedList(ed, listed, image, Saved::Failed);
      // A second row of the same member is not added again.
      listed.push_back({f->szMemberId, false});
    }
  }
  // Listed members without a row are removed when their row was removed
  // here; members that never had a row in this file stay.
  for (Listed& l : listed) {
    if (!l.unseen || !aqImageHolds(ed->pFileImage, l.id.c_str())) continue;
    if (ooSetObjectAttribute(1, req->ulConvId, req->szObjectId, ATTR_SEQUENCE_MEMBERS, 3, l.id.c_str(), nullptr))
      return keepAcceptedList(ed, listed, image, Saved::Failed);
    l.removed = true;
  }
  // Until the server's own list can be read again, the editor goes by the
  // list it has just made there: the next save then neither adds the rows
  // again nor forgets the rows removed since.
  char* written = listAfterSave(listed);
  if (!written) {
    free(image);
    return Saved::NoMemory;
  }
  const int fd = ed->iMemberFile;
  if (!replaceContent(fd, image, size)) {
    // A write that fell short is undone: the content of the last good save,
    // which the editor holds, is written back, and the rows stay unsaved.
    AQ_ERRPT("EXC_WRITE_ERROR");
    if (!replaceContent(fd, ed->pFileImage, aqImageSize(ed->pFileImage))) AQ_ERRPT("EXC_RESTORE_ERROR");
    free(image);
    free(ed->pServerMembers);
    ed->pServerMembers = written;
    return Saved::Failed;
  }
  free(ed->pFileImage);
  ed->pFileImage = image;
  char* reread = nullptr;
  const u16 rc = aqReadServerMembers(info, rows, &reread);
  free(ed->pServerMembers);
  if (rc == AQ_READ_OK) {
    free(written);
    ed->pServerMembers = reread;
    return Saved::Yes;
  }
  ed->pServerMembers = written;
  return rc == AQ_READ_NO_MEMORY ? Saved::NoMemory : Saved::Failed;
}

}  // namespace

extern "C" void aqTestLimitMemberFileWrites(u32 ulBytes) { s_writeLimit = ulBytes; }

extern "C" u32 aqFileSave(GuiParms* pGuiParms) {
  AQ_FUNCTION("aqFileSave");
  WaitCursor wait;
  MmSequenceEditor* ed = aqEditorOf(pGuiParms);
  if (!ed) return fn.ret(0u);
  Saved s = Saved::NoMemory;
  try {
    s = save(pGuiParms->pMmApiInfo, ed);
  } catch (const std::bad_alloc&) {
  }
  if (s == Saved::NoMemory) {
    aqShowFailure(ed->hwndEditor, AQ_KIND_FAILURE, AQ_STR_NO_MEMORY);
    return fn.ret(0u);
  }
  if (s == Saved::Failed) {
    aqShowFailure(ed->hwndEditor, AQ_KIND_FAILURE, AQ_STR_FAILED);
    return fn.ret(0u);
  }
  ed->ulModified = 0;
  ed->ulSavedSinceOpened = 1;
  return fn.ret(1u);
}
