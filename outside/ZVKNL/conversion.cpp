// Code pages and conversion between them. The PC's code page is the
// current ANSI code page; the server's character set is a setting of the
// client suite for the process, QRVN_SERVER_CCSID in its environment (37
// when not set). It is read afresh on every call from the process's own
// environment, which asks nothing of the system: a request asks for it at
// each of its conversions.
// Conversion goes through the platform: source code page to UTF-16, UTF-16
// to the target code page.
#include <windows.h>

#include <stdlib.h>

#include <string>

#include "zvknl.h"
#include "zvksv.h"

namespace {

const char kServerCharSetVariable[] = "QRVN_SERVER_CCSID";
const uint32_t kDefaultServerCharSet = 37;

uint32_t fail(uint32_t hError, uint32_t rc, const char* text) {
  if (hError) zvkSV_SetErrorText(hError, text);
  return rc;
}

// Code pages whose conversion to a single code page of the platform needs
// no flags: the platform refuses the default-character arguments for them.
bool isUnicodeCodePage(uint32_t cp) { return cp == CP_UTF8 || cp == CP_UTF7; }

}  // namespace

extern "C" uint32_t zvkNL_GetPCCodePage(uint32_t hError, uint32_t* pulCodePage) {
  if (!pulCodePage) return fail(hError, ZVKNL_BAD_ARGUMENT, "no place for the code page");
  *pulCodePage = GetACP();
  return ZVKNL_OK;
}

extern "C" uint32_t zvkNL_GetServerCharSet(uint32_t hError, uint32_t* pulCharSet) {
  if (!pulCharSet) return fail(hError, ZVKNL_BAD_ARGUMENT, "no place for the character set id");
  *pulCharSet = kDefaultServerCharSet;
  char text[16];
  DWORD n = GetEnvironmentVariableA(kServerCharSetVariable, text, sizeof text);
  if (n == 0 || n >= sizeof text) return ZVKNL_OK;
  char* end = nullptr;
  unsigned long value = strtoul(text, &end, 10);
  if (end && *end == 0 && value != 0) *pulCharSet = static_cast<uint32_t>(value);
  return ZVKNL_OK;
}

extern "C" uint32_t zvkNL_GetCodePageOfCharSet(uint32_t hError, uint32_t ulCharSet, uint32_t* pulCodePage) {
  if (!pulCodePage) return fail(hError, ZVKNL_BAD_ARGUMENT, "no place for the code page");
  uint32_t cp = ulCharSet == 1208 ? CP_UTF8 : ulCharSet;
  if (!IsValidCodePage(cp)) {
    *pulCodePage = 0;
    return fail(hError, ZVKNL_BAD_ARGUMENT, "character set id without a code page");
  }
  *pulCodePage = cp;
  return ZVKNL_OK;
}

extern "C" uint32_t zvkNL_ConvertCodePage(uint32_t hError, uint32_t ulFromCodePage, uint32_t ulToCodePage,
                                          uint32_t ulSourceLen, uint32_t ulRoom, const void* pSource,
                                          void* pTarget, uint32_t* pulErrors, uint32_t* pulFirstError,
                                          uint32_t* pulWritten) {
  if (pulErrors) *pulErrors = 0;
  if (pulFirstError) *pulFirstError = 0;
  if (pulWritten) *pulWritten = 0;
  if ((!pSource && ulSourceLen) || (!pTarget && ulRoom) || !pulWritten || ulSourceLen > 0x7FFFFFFF ||
      ulRoom > 0x7FFFFFFF)
    return fail(hError, ZVKNL_BAD_ARGUMENT, "bad argument to the conversion");
  if (ulSourceLen == 0) return ZVKNL_OK;

  const char* src = static_cast<const char*>(pSource);
  int wide = MultiByteToWideChar(ulFromCodePage, 0, src, static_cast<int>(ulSourceLen), nullptr, 0);
  if (wide <= 0) return fail(hError, ZVKNL_BAD_ARGUMENT, "source code page not convertible");
  std::wstring w(static_cast<size_t>(wide), L'\0');
  MultiByteToWideChar(ulFromCodePage, 0, src, static_cast<int>(ulSourceLen), &w[0], wide);

  bool unicodeTarget = isUnicodeCodePage(ulToCodePage);
  int needed = WideCharToMultiByte(ulToCodePage, 0, w.data(), wide, nullptr, 0, nullptr, nullptr);
  if (needed <= 0) return fail(hError, ZVKNL_BAD_ARGUMENT, "target code page not convertible");
  if (static_cast<uint32_t>(needed) > ulRoom) {
    *pulWritten = static_cast<uint32_t>(needed);
    return fail(hError, ZVKNL_TOO_SMALL, "target too small");
  }
  BOOL usedDefault = FALSE;
  int written = WideCharToMultiByte(ulToCodePage, 0, w.data(), wide, static_cast<char*>(pTarget),
                                    static_cast<int>(ulRoom), nullptr, unicodeTarget ? nullptr : &usedDefault);
  if (written <= 0) return fail(hError, ZVKNL_BAD_ARGUMENT, "conversion failed");
  *pulWritten = static_cast<uint32_t>(written);
  if (!usedDefault) return ZVKNL_OK;

  // Characters without a counterpart were replaced: count them and find
  // the first one.
  uint32_t errors = 0, first = 0;
  for (int i = 0; i < wide; ++i) {
    BOOL one = FALSE;
    char tmp[8];
    WideCharToMultiByte(ulToCodePage, 0, &w[i], 1, tmp, sizeof tmp, nullptr, &one);
    if (one) {
      if (errors == 0) first = static_cast<uint32_t>(i);
      ++errors;
    }
  }
  if (pulErrors) *pulErrors = errors;
  if (pulFirstError) *pulFirstError = first;
  if (hError) zvkSV_SetErrorText(hError, "characters replaced by the substitution character");
  return ZVKNL_SUBSTITUTED;
}
