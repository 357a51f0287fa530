// Exports of the test build only: the library-wide state that an export
// would set, for tests of the routines an export calls.
#include "library_state.h"

extern "C" void mtSetLibraryState(HINSTANCE hModule, u32 ulConvId, const char* pszTitleSuffix, u32 ulTitleFormFlag) {
  HostModule = hModule;
  CurrentConversation = ulConvId;
  maSetTitleSuffix(pszTitleSuffix);
  TitleFormFlag = ulTitleFormFlag != 0;
}
