// Where the file of one side of a data copy, move or delete lies: each
// location kind resolved into a full path (an allocated text of at most 259
// characters, owned by a MallocText).
#pragma once
#include <stdlib.h>

#include "qrvn/layout.h"

namespace objsvc {

// An allocated text, freed when it goes out of scope.
class MallocText {
 public:
  MallocText() = default;
  ~MallocText() { free(p_); }
  MallocText(const MallocText&) = delete;
  MallocText& operator=(const MallocText&) = delete;
  char* get() const { return p_; }
  void reset(char* p) {
    free(p_);
    p_ = p;
  }
  char** out() {
    reset(nullptr);
    return &p_;
  }

 private:
  char* p_ = nullptr;
};

// Reads a text attribute of the object. When the object is a key object
// (0x8619) its best digital member's attribute is read instead. pszUsedId
// (21 bytes, or null) receives the id of the object read, the member's for a
// key object; it may be pszObjectId itself, so that what follows works on
// the member.
u16 readObjectText(u32 ulConvId, char* pszObjectId, u16 usAttrId, u16 usVariant, char* pszOut, u32 ulRoom,
                   char* pszUsedId);

// The best digital member in place of a key object: 0x615 when it has none.
u16 digitalMemberOf(u32 ulConvId, const char* pszKeyId, char* pszMemberId);

// Kind 1: the first name obResolveFilename finds; *pulInRepository is set
// when it is the repository file. 0x613 when none is found. pszFileObject
// (21 bytes, or null) receives the id of the object whose file it is: the
// key's best digital member for a key object.
u16 obObjIDToPath(u32 ulConvId, char* pszObjectId, u32* pulInRepository, MallocText* pPath, char* pszFileObject);

// Kind 2: the text unchanged; 0x606 when longer than 259 characters.
u16 obPCPathToPath(const char* pszText, MallocText* pPath);

// Kind 3. pszObjectId is a writable buffer of 21 bytes: for a key object the
// id of its best digital member is written over it, on either side.
// As a source: the repository file (0x612 when the object has none).
// As a target: the existing repository file; or, when the source's extension
// differs, the file of the new name, with the existing one in `replaced`; or
// a new repository path from the server.
struct RepositoryTarget {
  u32 ulNewFile = 0;   // attribute 1900 is to be set after the copy
  MallocText replaced; // the object's file of another extension, removed once 1900 names the new one
};
u16 obRepoToPath(u32 ulConvId, u32 ulSource, const char* pszSourcePath, char* pszObjectId, MallocText* pPath,
                 RepositoryTarget* pTarget);

// Kind 5 as a source: the object's PC file name in the stage directory.
u16 obSrcStageToPath(u32 ulConvId, char* pszObjectId, MallocText* pPath);

// Kind 5 as a target: the stage directory and a file name, with room made
// on the stage disk. *pulGivenNameUsed is set when the caller's name was
// used (the source object had no PC file name).
u16 obTgtStageToPath(u32 ulConvId, char* pszSourceId, const char* pszSourcePath, u32 ulHaveObject,
                     const char* pszGivenName, u16 usOverwrite, MallocText* pPath, u32* pulGivenNameUsed);

// Name and extension of a path (an allocated text), or null.
char* nameAndExtension(const char* pszPath);

}  // namespace objsvc
