#include "objects/codepage37.h"

#include <array>

namespace objects {
namespace {

struct Tables {
  std::array<uint8_t, 256> toCp37{};
  std::array<char, 256> toAscii{};
  Tables() {
    toCp37.fill(0x3F);
    toAscii.fill('?');
    auto map = [this](unsigned char ascii, uint8_t ebcdic) {
      toCp37[ascii] = ebcdic;
      toAscii[ebcdic] = static_cast<char>(ascii);
    };
    auto range = [&](char first, char last, uint8_t ebcdicFirst) {
      for (int c = first; c <= last; ++c) map(static_cast<unsigned char>(c), static_cast<uint8_t>(ebcdicFirst + (c - first)));
    };
    map(0x00, 0x00);
    map('\t', 0x05);
    map('\n', 0x25);
    map('\r', 0x0D);
    map(' ', 0x40);
    range('0', '9', 0xF0);
    range('A', 'I', 0xC1);
    range('J', 'R', 0xD1);
    range('S', 'Z', 0xE2);
    range('a', 'i', 0x81);
    range('j', 'r', 0x91);
    range('s', 'z', 0xA2);
    const char* punct = "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~";
    const uint8_t codes[] = {0x5A, 0x7F, 0x7B, 0x5B, 0x6C, 0x50, 0x7D, 0x4D, 0x5D, 0x5C, 0x4E,
                             0x6B, 0x60, 0x4B, 0x61, 0x7A, 0x5E, 0x4C, 0x7E, 0x6E, 0x6F, 0x7C,
                             0xBA, 0xE0, 0xBB, 0xB0, 0x6D, 0x79, 0xC0, 0x4F, 0xD0, 0xA1};
    for (size_t i = 0; punct[i]; ++i) map(static_cast<unsigned char>(punct[i]), codes[i]);
  }
};

const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

std::vector<uint8_t> asciiToCp37(const std::string& text) {
  std::vector<uint8_t> out;
  out.reserve(text.size());
  for (unsigned char c : text) out.push_back(tables().toCp37[c]);
  return out;
}

std::string cp37ToAscii(const uint8_t* data, size_t length) {
  std::string out;
  out.reserve(length);
  for (size_t i = 0; i < length; ++i) out.push_back(tables().toAscii[data[i]]);
  return out;
}

}  // namespace objects
