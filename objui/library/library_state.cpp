// The library-wide state that every export sets.
#include "library_state.h"

#include <string.h>

HINSTANCE HostModule = nullptr;
u32 CurrentConversation = 0;
char TitleSuffix[TITLE_SUFFIX_MAX + 1] = "";
u32 DialogResult = 0;
// Set when the library is loaded; the authority notebook clears it.
bool TitleFormFlag = true;

void maSetTitleSuffix(const char* pszSuffix) {
  TitleSuffix[0] = 0;
  if (pszSuffix) strncat(TitleSuffix, pszSuffix, TITLE_SUFFIX_MAX);
}
