// A system's entry under the key "HOST" of "CPM SYSTEMS": name, request
// processors, public flag (2 public, 1 not) and buffer size in kilobytes,
// separated by commas.
#pragma once
#include <string>

#include "qrvn/layout.h"

enum HostField { HOST_NAME = 1, HOST_RRP = 2, HOST_PUBLIC = 3, HOST_BUFFER = 4 };

// Fields as the standard tokenizer splits them: a run of commas is one
// separator, so an empty field is skipped and the fields after it move up.
// False when the entry has no such field.
bool hostEntryField(const char* pszValue, int field, std::string* pText);
bool hostEntryNames(const char* pszValue, const char* pszSystem);
// The number in a field (atoi, kept as u16); false when it is missing.
bool hostEntryNumber(const char* pszValue, int field, u16* pusNumber);
std::string formatHostEntry(const char* pszSystem, u16 usRRP, u16 usPublic, u16 usBufferKB);
