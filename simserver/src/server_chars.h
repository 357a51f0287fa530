// The server system's character set (code page 37) and the PC's (1252).
#pragma once
#include <string>

std::string toServerChars(const std::string& pcText);
std::string toPcChars(const std::string& serverText);
// A server-form text field of a record: the bytes up to the first zero
// byte within the field, in PC characters.
std::string pcTextOfField(const std::string& record, size_t offset, size_t width);
