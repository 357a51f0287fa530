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

// Reads a text attribute (variant 0) of the object. When the object is a
// key object (0x8619) its best digital member's attribute is read instead;
// with bWriteBack the member's id (20 characters and a zero byte) is written
// over pszObjectId, so that what follows works on the member.
u16 readObjectText(u32 ulConvId, char* pszObjectId, u16 usAttrId, u16 usVariant, char* pszOut, u32 ulRoom,
                   bool bWriteBack);

// The best digital member in place of a key object: 0x615 when it has none.
u16 digitalMemberOf(u32 ulConvId, const char* pszKeyId, char* pszMemberId);

// Kind 1: the first name obResolveFilename finds; *pulInRepository is set
// when it is the repository file. 0x613 when none is found.
u16 obObjIDToPath(u32 ulConvId, char* pszObjectId, u32* pulInRepository, MallocText* pPath);

// Kind 2: the text unchanged; 0x606 when longer than 259 characters.
u16 obPCPathToPath(const char* pszText, MallocText* pPath);

// Kind 3. As a source: the repository file (0x612 when the object has none).
// As a target: the existing repository file, or a new name when the
// source's extension differs, or a new repository path from the server.
struct RepositoryTarget {
  u32 ulNewFile = 0;     // attribute 1900 is to be set after the copy
  MallocText newName;    // the copied file is to be renamed to this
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
