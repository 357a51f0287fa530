// Exports of the test build only: the library-wide state that an export
// would set, for tests of the routines an export calls, and the library's
// own open-file call.
#include "library_state.h"
#include "open_file_dialog.h"

extern "C" void mtSetLibraryState(HINSTANCE hModule, u32 ulConvId, const char* pszTitleSuffix, u32 ulTitleFormFlag) {
  HostModule = hModule;
  CurrentConversation = ulConvId;
  maSetTitleSuffix(pszTitleSuffix);
  TitleFormFlag = ulTitleFormFlag != 0;
}

extern "C" BOOL mtGetOpenFileName(OPENFILENAMEA* pOpenFileName) { return maGetOpenFileName(pOpenFileName); }
