// Resolving the object file, PC path and repository sides of a data copy,
// move or delete.
#define QRVN_MODULE "data_paths"
#include "data_paths.h"

#include <ctype.h>
#include <string.h>

#include <string>

#include "file_utilities.h"
#include "key_to_digital.h"
#include "peer_services.h"
#include "qrvn/object_attributes.h"
#include "qrvn/object_files.h"
#include "qrvn/objsvc_rc.h"
#include "qrvn/trace.h"
#include "resolve_filename.h"

namespace objsvc {

namespace {

// Turns an object id, a PC path or an object's repository attribute into an allocated path for the
// copy, move and delete code. Each resolver hands its result to keepPath, which applies the length
// limit and gives ownership to the caller's MallocText. Attribute reads go through readObjectText,
// which moves on to the digital member when the server answers that the id is a key object. For a
// repository target, the RepositoryTarget tells the later steps whether a new file must be
// recorded and which old one it replaces.
constexpr u32 REPO_PATH_ROOM = 80;
constexpr u16 RC_KEY_OBJECT = 0x8619;

// Uses malloc because MallocText releases its text with free; the result is null when memory runs
// out.
char* copyOf(const std::string& s) {
  char* p = static_cast<char*>(malloc(s.size() + 1));
  if (p) memcpy(p, s.c_str(), s.size() + 1);
  return p;
}

// A copy of a path of at most 259 characters: 0, 0x606 or 4.
u16 keepPath(const std::string& s, MallocText* pPath) {
  // 259 characters pass and 260 are refused; on either failure pPath keeps what it held before.
  if (s.size() > MAX_PC_PATH) {
    QRVN_ERRPT("ob", "EXC_BAD_PATH");
    return OS_RC_BAD_PATH;
  }
  pPath->reset(copyOf(s));
  if (!pPath->get()) {
    QRVN_ERRPT("ob", "EXC_MEMORY_ERR");
    return OS_RC_NO_MEMORY;
  }
  return 0;
}

// A path whose extension cannot be read gives an empty text, the same as one without an extension.
std::string upperExtension(const char* pszPath) {
  MallocText ext;
  if (ogPathToFilename(2, const_cast<char*>(pszPath), nullptr, ext.out()) != 0 || !ext.get()) return "";
  std::string s = ext.get();
  for (char& c : s) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

u16 digitalMemberOf(u32 ulConvId, const char* pszKeyId, char* pszMemberId) {
  u16 rc = ogKeyToDigital(ulConvId, pszKeyId, pszMemberId);
  if (rc == 0) return 0;
  // Only this code is translated; other failures reach the caller unchanged.
  if (rc == OS_RC_RESOLVE_FAILED) {
    QRVN_ERRPT("ob", "EXC_NO_DIGITAL_OBJECT");
    return OS_RC_NOT_DIGITAL;
  }
  QRVN_ERRPT("ob", "EXC_KEY_TO_DIG_FAILED");
  return rc;
}

u16 readObjectText(u32 ulConvId, char* pszObjectId, u16 usAttrId, u16 usVariant, char* pszOut, u32 ulRoom,
                   char* pszUsedId) {
  u32 ulBytes = 0, ulCount = 0;
  char used[21] = {};
  // At most 20 characters are taken, so the zeroed 21st byte always ends the id.
  memcpy(used, pszObjectId, strnlen(pszObjectId, 20));
  memset(pszOut, 0, ulRoom);
  u16 rc = rtvObjectAttribute(usVariant, ulConvId, pszObjectId, usAttrId, ulRoom, &ulBytes, &ulCount, pszOut);
  const bool key = rc == RC_KEY_OBJECT;
  if (key) {
    rc = digitalMemberOf(ulConvId, pszObjectId, used);
    if (rc != 0) return rc;
    // Cleared again so that nothing from the refused first read can mix with the member's text.
    memset(pszOut, 0, ulRoom);
    rc = rtvObjectAttribute(usVariant, ulConvId, used, usAttrId, ulRoom, &ulBytes, &ulCount, pszOut);
  }
  // The text may fill the whole room, so its last byte is given up for the terminator.
  pszOut[ulRoom - 1] = '\0';
  // Written over the object's own id only for a member.
  if (rc == 0 && pszUsedId && (key || pszUsedId != pszObjectId)) memcpy(pszUsedId, used, sizeof used);
  return rc;
}

char* nameAndExtension(const char* pszPath) {
  char* psz = nullptr;
  if (ogPathToFilename(1, const_cast<char*>(pszPath), nullptr, &psz) != 0) return nullptr;
  return psz;
}

u16 obObjIDToPath(u32 ulConvId, char* pszObjectId, u32* pulInRepository, MallocText* pPath, char* pszFileObject) {
  QRVN_FUNCTION("OB", "obObjIDToPath");
  ResolvedFileEntry entry{};
  u32 ulNames = 0;
  // There is room for one entry only, so the first name found decides.
  u16 rc = resolveFilename(ulConvId, pszObjectId, nullptr, 1, sizeof entry, nullptr, &ulNames,
                           reinterpret_cast<char*>(&entry), pszFileObject);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_RESOLVE_FAILED");
    return fn.ret(rc);
  }
  // A successful call can still find no name, which gets its own code.
  if (ulNames == 0) {
    QRVN_ERRPT("ob", "EXC_NO_PCFILE_FOUND");
    return fn.ret<u16>(OS_RC_NO_PC_FILE);
  }
  entry.szPath[sizeof entry.szPath - 1] = '\0';
  *pulInRepository = entry.usKind == RESOLVED_REPOSITORY ? 1 : 0;
  return fn.ret(keepPath(entry.szPath, pPath));
}

// The text must not be null, since a std::string is built from it; checkTransfer and
// obDeleteObjectData refuse null beforehand.
u16 obPCPathToPath(const char* pszText, MallocText* pPath) {
  QRVN_FUNCTION("OB", "obPCPathToPath");
  return fn.ret(keepPath(pszText, pPath));
}

u16 obRepoToPath(u32 ulConvId, u32 ulSource, const char* pszSourcePath, char* pszObjectId, MallocText* pPath,
                 RepositoryTarget* pTarget) {
  QRVN_FUNCTION("OB", "obRepoToPath");
  char repo[REPO_PATH_ROOM];
  // The id buffer is both input and output: for a key object it holds the member's id afterwards,
  // so the second read below and the later recording work on the member.
  u16 rc = readObjectText(ulConvId, pszObjectId, ATTR_REPOSITORY_PATH, 0, repo, sizeof repo, pszObjectId);
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_RTV_ATTR_FAILED");
    return fn.ret(rc);
  }
  // pTarget is not touched on this branch, which lets resolveSource pass null for it.
  if (ulSource) {
    if (!repo[0]) {
      QRVN_ERRPT("ob", "EXC_NO_REPO_DATA");
      return fn.ret<u16>(OS_RC_NO_REPO_DATA);
    }
    return fn.ret(keepPath(repo, pPath));
  }
  fn.text(10, "Repo Name");
  fn.text(11, repo);
  const std::string ext = upperExtension(pszSourcePath);
  // An extension text of up to 4 characters is kept; one of 5 is left off whole, not shortened.
  const bool keepExt = ext.size() <= 4;
  if (repo[0]) {
    // With equal extensions the existing path is reused and ulNewFile stays 0, so no attribute is
    // written after the copy.
    MallocText oldExt;
    if (ogPathToFilename(2, repo, nullptr, oldExt.out()) == 0 && oldExt.get() && ext == oldExt.get())
      return fn.ret(keepPath(repo, pPath));
    // Another extension: the new data goes to a file of the source's
    // extension, and the existing file goes only once the object names the
    // new one, so that a failure never leaves the object without its data.
    MallocText stem;
    if (ogPathToFilename(4, repo, nullptr, stem.out()) != 0 || !stem.get()) {
      QRVN_ERRPT("ob", "EXC_PATH_TO_FILE_FAILED");
      return fn.ret<u16>(OS_RC_BAD_TARGET);
    }
    std::string newName = std::string(stem.get()) + (keepExt ? ext : "");
    fn.text(12, "New Repo Name");
    fn.text(13, newName.c_str());
    // Makes recordRepositoryFile store the new name, and lets dropUnrecordedCopy delete the new
    // file if a copy cannot be recorded.
    pTarget->ulNewFile = 1;
    // placeFile applies the caller's overwrite choice to this old file, and the new name itself is
    // then never overwritten.
    rc = keepPath(repo, &pTarget->replaced);
    if (rc == 0) rc = keepPath(newName, pPath);
    return fn.ret(rc);
  }
  // No repository file yet: the server names a new one.
  pTarget->ulNewFile = 1;
  char fresh[REPO_PATH_ROOM];
  rc = readObjectText(ulConvId, pszObjectId, ATTR_NEW_REPOSITORY_PATH, 1, fresh, sizeof fresh, pszObjectId);
  if (rc == 0x860A || rc == 0x8622) {
    QRVN_ERRPT("ob", "EXC_OBJECT_ACCESS_DENIED");
    return fn.ret<u16>(OS_RC_ACCESS_DENIED);
  }
  if (rc != 0) {
    QRVN_ERRPT("ob", "EXC_RTV_ATTR_FAILED");
    return fn.ret(rc);
  }
  if (!fresh[0]) {
    // No path to write to: never a file of the extension's name in the
    // current directory.
    QRVN_ERRPT("ob", "EXC_NO_REPO_DATA");
    return fn.ret<u16>(OS_RC_NO_REPO_DATA);
  }
  // fresh holds at most 79 characters, so with 4 more the path reaches 83 and stays well within
  // keepPath's limit.
  return fn.ret(keepPath(std::string(fresh) + (keepExt ? ext : ""), pPath));
}

}  // namespace objsvc
