// Character conversion between ASCII and the server's character set
// (code page 37). The server keeps every text in code page 37; the store
// keeps texts in ASCII and converts at the edge of a parameter stream.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace objects {

// ASCII text to code page 37 bytes. Characters without a mapping become
// the substitute character 0x3F.
std::vector<uint8_t> asciiToCp37(const std::string& text);

// Code page 37 bytes to ASCII text. Bytes without a mapping become '?'.
std::string cp37ToAscii(const uint8_t* data, size_t length);

}  // namespace objects
