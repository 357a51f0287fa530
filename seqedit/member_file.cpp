// The member-info file. The file comes from outside: its header and every
// record are checked against its size before anything is read from them.
#define QRVN_MODULE "member_file"
#include "member_file.h"

#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <share.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "aq_trace.h"
#include "server_members.h"

namespace {

const MemberInfoHeader* headerOf(const u8* image) { return reinterpret_cast<const MemberInfoHeader*>(image); }

// Checks the header of an image of that size; records that would reach past
// the end are no longer counted, and every id is ended at 20 characters.
bool checkImage(u8* image, size_t size) {
  if (size < sizeof(MemberInfoHeader)) return false;
  auto* h = reinterpret_cast<MemberInfoHeader*>(image);
  // Both sizes may exceed the structs known here, since records are found by the sizes in the
  // header. The lower bound on ulRecordSize also keeps the division below from dividing by zero.
  if (h->ulHeaderSize < sizeof(MemberInfoHeader) || h->ulRecordSize < sizeof(MemberInfoRecord) ||
      h->ulHeaderSize > size)
    return false;
  // With a size of 1000, a header of 100 and records of 200, 4 records fit, so a count of 9
  // becomes 4.
  const size_t fitting = (size - h->ulHeaderSize) / h->ulRecordSize;
  if (h->ulCount > fitting) h->ulCount = static_cast<u32>(fitting);
  for (u32 i = 0; i < h->ulCount; ++i)
    reinterpret_cast<MemberInfoRecord*>(image + h->ulHeaderSize + static_cast<size_t>(i) * h->ulRecordSize)
        ->szMemberId[20] = 0;
  return true;
}

// _sopen with the sharing denied to everyone else; a descriptor of 0 is
// moved, since 0 means "no file" in the editor.
int openLocked(const char* name, int flags, int* pErrno) {
  int fd = _sopen(name, flags, _SH_DENYRW, _S_IREAD | _S_IWRITE);
  *pErrno = errno;
  if (fd == 0) {
    // The copy is made while 0 is still open, so it must get another number; closing first would
    // free 0 for reuse.
    int other = _dup(fd);
    _close(fd);
    fd = other;
    *pErrno = errno;
  }
  return fd;
}

}  // namespace

bool aqMemberFileName(const char* pszDataPath, char* pszName, size_t size) {
  const size_t n = pszDataPath ? strlen(pszDataPath) : 0;
  // An empty path has no last character to replace, and n must stay below size to leave room for
  // the terminating zero.
  if (n == 0 || n >= size) return false;
  memcpy(pszName, pszDataPath, n + 1);
  pszName[n - 1] = 'U';
  // A path already ending in U or u would name the data file itself, so it is refused.
  return _stricmp(pszName, pszDataPath) != 0;
}

u32 aqImageCount(const u8* pImage) { return pImage ? headerOf(pImage)->ulCount : 0; }

size_t aqImageSize(const u8* pImage) {
  if (!pImage) return 0;
  const MemberInfoHeader* h = headerOf(pImage);
  return h->ulHeaderSize + static_cast<size_t>(h->ulCount) * h->ulRecordSize;
}

// The index must be below aqImageCount, and the image must not be null; neither is checked here.
const MemberInfoRecord* aqImageRecord(const u8* pImage, u32 index) {
  const MemberInfoHeader* h = headerOf(pImage);
  return reinterpret_cast<const MemberInfoRecord*>(pImage + h->ulHeaderSize +
                                                   static_cast<size_t>(index) * h->ulRecordSize);
}

bool aqImageHolds(const u8* pImage, const char* pszMemberId) {
  for (u32 i = 0, n = aqImageCount(pImage); i < n; ++i)
    if (strcmp(aqImageRecord(pImage, i)->szMemberId, pszMemberId) == 0) return true;
  return false;
}

// Opens or creates the member file, reads and checks it, then fetches the server's list. The
// editor's fields are set only once all of that succeeded, and the descriptor then stays open,
// which keeps others locked out. An empty file gives AQ_READ_OK with a null image and a null list,
// without asking the server.
extern "C" u16 aqReadSeqMembersInfo(MmApiInfo* pMmApiInfo) {
  AQ_FUNCTION("aqReadSeqMembersInfo");
  MmSequenceEditor* ed = pMmApiInfo->pSequenceEditor;
  char name[MAX_PATH];
  if (!aqMemberFileName(pMmApiInfo->pObjectInfo->szDataPath, name, sizeof name)) {
    QRVN_ERRPT("aq", "EXC_BAD_FILENAME");
    return fn.ret(AQ_READ_FAILED);
  }
  int err = 0;
  int fd = openLocked(name, O_RDWR | O_BINARY, &err);
  if (fd < 0 && err == EACCES) return fn.ret(AQ_READ_IN_USE);
  // O_EXCL makes this fail if someone else created the file since the first open, rather than open
  // theirs.
  if (fd < 0 && err == ENOENT) fd = openLocked(name, O_RDWR | O_BINARY | O_CREAT | O_EXCL, &err);
  if (fd < 0) {
    QRVN_ERRPT("aq", "EXC_OPEN_ERROR");
    return fn.ret(err == EACCES ? AQ_READ_IN_USE : AQ_READ_FAILED);
  }
  u16 rc = AQ_READ_OK;
  u8* image = nullptr;
  char* members = nullptr;
  struct _stat st;
  if (_fstat(fd, &st) != 0) {
    rc = AQ_READ_FAILED;
  } else if (st.st_size > 0) {
    const size_t size = static_cast<size_t>(st.st_size);
    image = static_cast<u8*>(calloc(1, size + 1));
    if (!image) {
      rc = AQ_READ_NO_MEMORY;
    } else if (_read(fd, image, static_cast<unsigned>(size)) != static_cast<int>(size) || !checkImage(image, size)) {
      QRVN_ERRPT("aq", "EXC_READ_ERROR");
      rc = AQ_READ_FAILED;
    } else {
      rc = aqReadServerMembers(pMmApiInfo, aqImageCount(image), &members);
    }
  }
  if (rc != AQ_READ_OK) {
    // Either pointer may still be null here, which free accepts. Closing the descriptor also ends
    // the sharing lock.
    free(image);
    free(members);
    _close(fd);
    return fn.ret(rc);
  }
  ed->iMemberFile = fd;
  ed->pFileImage = image;
  ed->pServerMembers = members;
  return fn.ret(rc);
}
