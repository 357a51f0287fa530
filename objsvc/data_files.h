// Copying and moving one data file on the PC's file system.
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

// Copies the source file to the target. The data goes to a temporary file
// in the target's directory first and takes the target's name only when it
// is complete, so that a failed copy leaves an existing target as it was.
// With overwrite 0 an existing target is never replaced (0x60F). A target
// that is the source file itself gives 0x609.
u16 obCopyFile(const char* pszSource, const char* pszTarget, u32 ulOverwrite);

// Moves (renames) the file; across devices it copies (replacing an existing
// target) and deletes the source only after the copy succeeded. A target
// that is the source file itself gives 0x609, and nothing is touched.
u16 obMoveFile(const char* pszSource, const char* pszTarget);

}  // namespace objsvc
