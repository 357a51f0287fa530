// Copying and moving one data file on the PC's file system.
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

// 0 when no file of the path is there (the look itself may fail: not
// found); 0x60F when one is there or cannot be looked at; 0x609 when its
// drive is not ready.
u16 obTargetFree(const char* pszPath);

// Copies the source file to the target. The data goes to a temporary file
// in the target's directory first and takes the target's name only when it
// is complete, so that a failed copy leaves an existing target as it was.
// With overwrite 0 an existing target is never replaced (0x60F). A target
// that is the source file itself gives 0x609.
u16 obCopyFile(const char* pszSource, const char* pszTarget, u32 ulOverwrite);

// Moves (renames) the file; across devices it copies and deletes the source
// only after the copy succeeded. A source that cannot be deleted then fails
// the move with the delete's code, and the copy is removed again. A move
// never replaces a file: an existing target gives 0x60F and both files stay
// as they were. A target that is the source file itself gives 0x609, and
// nothing is touched.
u16 obMoveFile(const char* pszSource, const char* pszTarget);

}  // namespace objsvc
