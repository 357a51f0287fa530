// Character conversion between the store's texts (Latin-1, ASCII included)
// and the server's character set, code page 37. The store converts at the
// edge of a parameter stream. The table is one-to-one over all 256 byte
// values, so every text the PC stores comes back unchanged.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace objects {

std::vector<uint8_t> latin1ToCp37(const std::string& text);
std::string cp37ToLatin1(const uint8_t* data, size_t length);

}  // namespace objects
