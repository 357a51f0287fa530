// The road that a copy and a move of an object's data file share: the
// arguments, the table of allowed pairs, the two sides resolved into paths,
// and the records made once the file is in place.
#pragma once
#include "data_paths.h"
#include "qrvn/object_data.h"

namespace objsvc {

enum class TransferOp { Copy, Move };

struct DataTransfer {
  DataTransfer(TransferOp o, u32 conv, u16 srcKind, char* src, u16 tgtKind, char* tgt)
      : op(o), ulConvId(conv), usSourceKind(srcKind), pszSource(src), usTargetKind(tgtKind), pszTarget(tgt) {}
  TransferOp op;
  u32 ulConvId;
  u16 usSourceKind;
  char* pszSource;
  u16 usTargetKind;
  char* pszTarget;
  u16 usOverwrite = 0;
  // Filled by the steps below.
  MallocText sourcePath;
  MallocText targetPath;
  u32 ulHaveObject = 0;  // the source file is the object's repository file
  // For a source of kinds 1 and 3: the object whose data file the source
  // is, the key's best digital member in place of a key object. The
  // attribute updates of the source side go to it.
  char szFileObject[21] = {};
  RepositoryTarget repository;
  u32 ulGivenNameUsed = 0;
  u32 ulMovedBack = 0;  // a move's file went back to the source: it lies where it was
};

// The checks made before anything is touched: kinds, pair, texts.
u16 checkTransfer(const DataTransfer& t);
// Either side on optical storage: the server does it all.
bool isOptical(const DataTransfer& t);
u16 resolveSource(DataTransfer& t);
u16 resolveTarget(DataTransfer& t);
// Puts the file in place: a copy, which replaces an existing target only
// with the overwrite flag, or a move, which never does. A target that
// takes the place of the object's repository file of another extension is
// written under its new name, never over a file; the old file must be free
// to go (0x60F when it is there and may not be replaced).
u16 placeFile(DataTransfer& t);
// Attribute 7 of the object set to the value.
u16 setPcFilePath(u32 ulConvId, const char* pszObjectId, const char* pszValue);
// Attribute 7 of the object set to the value when it is empty.
u16 fillEmptyPcFilePath(u32 ulConvId, char* pszObjectId, const char* pszValue);
// A copy's new repository file (of another extension, or the object's
// first) removed again when a record of it cannot be made: the object keeps
// what it had, and no file that no object names stays to block later copies.
void dropUnrecordedCopy(DataTransfer& t);
// A new repository file: named in attribute 1900 of the target object; then
// the object's old file of another extension is removed. When the name
// cannot be set, a copy's new file is removed instead, and a moved file,
// the only copy of the data, goes back to the source (ulMovedBack), and the
// failure of the set is returned. When it cannot go back, it is named where
// it lies if the server takes the name on a second try, and the move is
// done (0); else the failure of the first set is returned.
u16 recordRepositoryFile(DataTransfer& t);

}  // namespace objsvc
