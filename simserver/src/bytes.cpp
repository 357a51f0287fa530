/*
 * Converts byte strings to and from hex and big-endian numbers, and builds and reads
 * length-prefixed fields. FieldWriter and FieldReader rest on putBE32 and readBE32, so both sides
 * agree on the byte order. A failed read clears ok_ and every later read then fails too, so a
 * caller can read a whole message and check ok() once.
 */
#include "bytes.h"

std::string toHex(const std::string& bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

static int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An odd length leaves bytes untouched, but a bad digit leaves the pairs decoded so far. The
// arguments must be different strings, as bytes is cleared first.
bool fromHex(const std::string& hex, std::string& bytes) {
  if (hex.size() % 2) return false;
  bytes.clear();
  for (size_t i = 0; i < hex.size(); i += 2) {
    int hi = hexDigit(hex[i]), lo = hexDigit(hex[i + 1]);
    if (hi < 0 || lo < 0) return false;
    bytes.push_back(static_cast<char>(hi * 16 + lo));
  }
  return true;
}

uint32_t readBE32(const std::string& s, size_t offset) {
  if (offset + 4 > s.size()) return 0;
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[offset + i]);
  return v;
}

void putBE32(std::string& s, size_t offset, uint32_t v) {
  for (int i = 3; i >= 0; --i) {
    s[offset + i] = static_cast<char>(v & 0xFF);
    v >>= 8;
  }
}

FieldWriter& FieldWriter::u32(uint32_t v) {
  std::string b(4, '\0');
  putBE32(b, 0, v);
  out_ += b;
  return *this;
}

FieldWriter& FieldWriter::str(const std::string& v) {
  u32(static_cast<uint32_t>(v.size()));
  out_ += v;
  return *this;
}

uint8_t FieldReader::u8() {
  if (!ok_ || pos_ + 1 > in_.size()) return ok_ = false, 0;
  return static_cast<uint8_t>(in_[pos_++]);
}

uint32_t FieldReader::u32() {
  if (!ok_ || pos_ + 4 > in_.size()) return ok_ = false, 0;
  uint32_t v = readBE32(in_, pos_);
  pos_ += 4;
  return v;
}

std::string FieldReader::str() {
  uint32_t n = u32();
  // Comparing n with what is left, not pos_ + n with the size, keeps a huge length from wrapping
  // around.
  if (!ok_ || n > in_.size() - pos_) return ok_ = false, std::string();
  std::string v = in_.substr(pos_, n);
  pos_ += n;
  return v;
}
