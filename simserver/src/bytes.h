// Byte helpers of the server: hexadecimal text, big-endian numbers, and the
// fields of the framed messages on its TCP connections.
#pragma once
#include <cstdint>
#include <string>

std::string toHex(const std::string& bytes);
// Hex text (upper or lower case, no separators) to bytes; false when malformed.
bool fromHex(const std::string& hex, std::string& bytes);

uint32_t readBE32(const std::string& s, size_t offset);   // 0 past the end
void putBE32(std::string& s, size_t offset, uint32_t v);  // s must be long enough

// Builds a message payload: u8, u32 big-endian, and byte strings with a
// u32 length in front.
class FieldWriter {
 public:
  FieldWriter& u8(uint8_t v) { out_.push_back(static_cast<char>(v)); return *this; }
  FieldWriter& u32(uint32_t v);
  FieldWriter& str(const std::string& v);
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

// Reads a payload written by FieldWriter. Any read past the end makes ok()
// false and returns zero/empty values.
class FieldReader {
 public:
  explicit FieldReader(const std::string& in) : in_(in) {}
  uint8_t u8();
  uint32_t u32();
  std::string str();
  bool ok() const { return ok_; }
  bool atEnd() const { return pos_ == in_.size(); }

 private:
  const std::string& in_;
  size_t pos_ = 0;
  bool ok_ = true;
};
