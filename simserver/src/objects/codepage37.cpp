/*
 * Converts texts between Latin-1 and code page 37 through two 256-byte tables that mirror each
 * other. The tables are filled once, from the printable characters, four fixed control characters
 * and a pairing of whatever is left. Both conversions then look up byte by byte, so the length
 * stays the same and no input can fail.
 */
#include "objects/codepage37.h"

#include <array>

namespace objects {
namespace {

// Latin-1 character of each code page 37 byte from 0x40 on; 0 marks the
// bytes left to the fill below.
constexpr uint8_t kPrintable[0xC0] = {
    // 0x40
    0x20, 0xA0, 0xE2, 0xE4, 0xE0, 0xE1, 0xE3, 0xE5, 0xE7, 0xF1, 0xA2, '.', '<', '(', '+', '|',
    // 0x50
    '&', 0xE9, 0xEA, 0xEB, 0xE8, 0xED, 0xEE, 0xEF, 0xEC, 0xDF, '!', '$', '*', ')', ';', 0xAC,
    // 0x60
    '-', '/', 0xC2, 0xC4, 0xC0, 0xC1, 0xC3, 0xC5, 0xC7, 0xD1, 0xA6, ',', '%', '_', '>', '?',
    // 0x70
    0xF8, 0xC9, 0xCA, 0xCB, 0xC8, 0xCD, 0xCE, 0xCF, 0xCC, '`', ':', '#', '@', '\'', '=', '"',
    // 0x80
    0xD8, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0xAB, 0xBB, 0xF0, 0xFD, 0xFE, 0xB1,
    // 0x90
    0xB0, 'j', 'k', 'l', 'm', 'n', 'o', 'p', 'q', 'r', 0xAA, 0xBA, 0xE6, 0xB8, 0xC6, 0xA4,
    // 0xA0
    0xB5, '~', 's', 't', 'u', 'v', 'w', 'x', 'y', 'z', 0xA1, 0xBF, 0xD0, 0xDD, 0xDE, 0xAE,
    // 0xB0
    '^', 0xA3, 0xA5, 0xB7, 0xA9, 0xA7, 0xB6, 0xBC, 0xBD, 0xBE, '[', ']', 0xAF, 0xA8, 0xB4, 0xD7,
    // 0xC0
    '{', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 0xAD, 0xF4, 0xF6, 0xF2, 0xF3, 0xF5,
    // 0xD0
    '}', 'J', 'K', 'L', 'M', 'N', 'O', 'P', 'Q', 'R', 0xB9, 0xFB, 0xFC, 0xF9, 0xFA, 0xFF,
    // 0xE0
    '\\', 0xF7, 'S', 'T', 'U', 'V', 'W', 'X', 'Y', 'Z', 0xB2, 0xD4, 0xD6, 0xD2, 0xD3, 0xD5,
    // 0xF0
    '0', '1', '2', '3', '4', '5', '6', '7', '8', '9', 0xB3, 0xDB, 0xDC, 0xD9, 0xDA, 0,
};

struct Tables {
  std::array<uint8_t, 256> toCp37{};
  std::array<uint8_t, 256> toLatin1{};
  Tables() {
    std::array<bool, 256> latinUsed{}, cp37Used{};
    // Writes both directions at once and marks both sides as used; the fill below relies on these
    // marks.
    auto map = [&](uint8_t latin, uint8_t cp37) {
      toCp37[latin] = cp37;
      toLatin1[cp37] = latin;
      latinUsed[latin] = cp37Used[cp37] = true;
    };
    map(0x00, 0x00);
    map('\t', 0x05);
    map('\n', 0x25);
    map('\r', 0x0D);
    // Entry i belongs to byte 0x40 + i: 'A' stands at 0x81 and so maps to 0xC1.
    for (int i = 0; i < 0xC0; ++i)
      if (kPrintable[i]) map(kPrintable[i], static_cast<uint8_t>(0x40 + i));
    // The control characters pair up in order, keeping the table one-to-one.
    int latin = 0;
    // Each free code page 37 byte takes the lowest free Latin-1 value. Bytes 0x01 to 0x04 map to
    // themselves, 0x05 is already the tab, and so 0x06 takes 0x05.
    for (int cp37 = 0; cp37 < 256; ++cp37) {
      if (cp37Used[cp37]) continue;
      while (latinUsed[latin]) ++latin;
      map(static_cast<uint8_t>(latin), static_cast<uint8_t>(cp37));
    }
  }
};

const Tables& tables() {
  // Built on the first call and shared from then on; the language makes this initialisation
  // thread-safe.
  static const Tables t;
  return t;
}

}  // namespace

std::vector<uint8_t> latin1ToCp37(const std::string& text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  // The unsigned type matters: a plain char above 0x7F could become a negative index.
  for (unsigned char c : text) out.push_back(tables().toCp37[c]);
  return out;
}

std::string cp37ToLatin1(const uint8_t* data, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out.push_back(static_cast<char>(tables().toLatin1[data[i]]));
  return out;
}

}  // namespace objects
