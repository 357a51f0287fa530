// Paths between the server's form ('/' separators, folder-share paths
// without a drive) and the PC's form ('\' separators, the drive letter of
// the server's folder share).
#pragma once
#include "qrvn/layout.h"

namespace objsvc {

enum PathForm : u16 {
  PATH_FORM_PC_FILE = 2,  // a PC file path
  PATH_FORM_SHARE = 3,    // a path inside the server's folder share
  PATH_FORM_TEXT = 4,     // the path text of an object
};

// Widths of the server's paths; a longer one is refused, never cut.
constexpr u32 SHARE_PATH_WIDTH = 76;
constexpr u32 SHARE_PATH_FIELD = 80;  // drive, ':', '\', the path, zero byte
constexpr u32 PC_FILE_PATH_WIDTH = 259;
constexpr u32 PATH_TEXT_WIDTH = 298;

// To the PC's form. For form 3 pszPath must hold SHARE_PATH_FIELD bytes;
// a drive of ' ' is looked up. 0, the look-up's code (the path then stays
// in '\' form without a drive, which is no path to use), or 0x614 for a
// share path over its width.
u16 ooDLStoPWSPaths(u32 ulConvId, char* pszPath, char chDrive, u16 usForm);
// To the server's form (forms 2 and 4); returns 0.
u16 ooPWStoDLSPaths(char* pszPath, u16 usForm);

}  // namespace objsvc
