/*
 * Turns byte streams into packets and back, with numbers big-endian and texts in code page 37. The
 * reader checks the framing of the whole stream once in parse and copies each body. Its accessors
 * then look a packet up by item id and check format and size before they decode, so they rely on
 * the array sizes parse has established. The writer's methods each encode a body and hand it to
 * one private method that adds the head, and they return the writer so that calls can be chained.
 */
#include "objects/server_stream.h"

#include "objects/codepage37.h"

namespace objects {
namespace {

uint32_t readBe32(const uint8_t* p) {
  // The casts come before the shifts because a byte promotes to signed int, where a top byte of
  // 0x80 or more would not fit after a shift by 24.
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint16_t readBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
void putBe32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(uint8_t(v >> 24));
  out.push_back(uint8_t(v >> 16));
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}
void putBe16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(uint8_t(v >> 8));
  out.push_back(uint8_t(v));
}

}  // namespace

// An empty stream gives a reader without packets, not a failure.
std::optional<StreamReader> StreamReader::parse(const std::vector<uint8_t>& data) {
  StreamReader r;
  size_t pos = 0;
  while (pos < data.size()) {
    // Subtracting from the size cannot wrap, since pos never passes the end.
    if (data.size() - pos < 8) return std::nullopt;
    uint32_t length = readBe32(&data[pos]);
    // A length counts its own head, so 8 is an empty body. Smaller values must be refused: a
    // length of 0 would leave pos where it is and the loop would never end.
    if (length < 8 || length > data.size() - pos) return std::nullopt;
    Packet p;
    p.format = readBe16(&data[pos + 4]);
    p.itemId = readBe16(&data[pos + 6]);
    if (p.format > kU32Array) return std::nullopt;
    size_t bodyLength = length - 8;
    // Whole elements are required here because numbers() steps through a body by 2 or 4 bytes
    // without checking the end again.
    if ((p.format == kU16Array && bodyLength % 2) || (p.format == kU32Array && bodyLength % 4))
      return std::nullopt;
    p.body.assign(data.begin() + pos + 8, data.begin() + pos + length);
    r.packets_.push_back(std::move(p));
    pos += length;
  }
  return r;
}

const Packet* StreamReader::find(uint16_t itemId) const {
  // With a repeated item id the first packet wins; later ones can be reached only through
  // packets().
  for (const Packet& p : packets_)
    if (p.itemId == itemId) return &p;
  return nullptr;
}

std::optional<uint16_t> StreamReader::u16Of(const Packet& p) {
  // Exactly one element is accepted, so an array of two values is refused rather than cut to its
  // first.
  if (p.format != kU16Array || p.body.size() != 2) return std::nullopt;
  return readBe16(p.body.data());
}

std::optional<uint32_t> StreamReader::u32Of(const Packet& p) {
  if (p.format != kU32Array || p.body.size() != 4) return std::nullopt;
  return readBe32(p.body.data());
}

std::optional<std::string> StreamReader::textOf(const Packet& p) {
  if (p.format != kText) return std::nullopt;
  return cp37ToLatin1(p.body.data(), p.body.size());
}

std::optional<uint16_t> StreamReader::u16(uint16_t itemId) const {
  const Packet* p = find(itemId);
  return p ? u16Of(*p) : std::nullopt;
}

std::optional<uint32_t> StreamReader::u32(uint16_t itemId) const {
  const Packet* p = find(itemId);
  return p ? u32Of(*p) : std::nullopt;
}

std::optional<std::vector<uint32_t>> StreamReader::numbers(uint16_t itemId) const {
  const Packet* p = find(itemId);
  if (!p) return std::nullopt;
  std::vector<uint32_t> out;
  if (p->format == kU16Array) {
    for (size_t i = 0; i < p->body.size(); i += 2) out.push_back(readBe16(&p->body[i]));
  } else if (p->format == kU32Array) {
    for (size_t i = 0; i < p->body.size(); i += 4) out.push_back(readBe32(&p->body[i]));
  } else {
    return std::nullopt;
  }
  return out;
}

std::optional<std::string> StreamReader::text(uint16_t itemId) const {
  const Packet* p = find(itemId);
  return p ? textOf(*p) : std::nullopt;
}

const std::vector<uint8_t>* StreamReader::raw(uint16_t itemId) const {
  const Packet* p = find(itemId);
  // The pointer leads into the reader's own packet and is valid only as long as the reader lives.
  return p && p->format == kRaw ? &p->body : nullptr;
}

void StreamWriter::packet(uint16_t itemId, uint16_t format, const std::vector<uint8_t>& body) {
  // The head is counted in: a single u16 of 5 has a body of 2 bytes and travels as length 10,
  // format 2, the item id, then 00 05.
  putBe32(data_, static_cast<uint32_t>(body.size() + 8));
  putBe16(data_, format);
  putBe16(data_, itemId);
  data_.insert(data_.end(), body.begin(), body.end());
}

StreamWriter& StreamWriter::text(uint16_t itemId, const std::string& text) {
  packet(itemId, kText, latin1ToCp37(text));
  return *this;
}

StreamWriter& StreamWriter::fixedText(uint16_t itemId, const std::string& value, size_t width) {
  // Padding happens before the conversion, so the added blanks are converted along with the text.
  return text(itemId, padded(value, width));
}

StreamWriter& StreamWriter::u16(uint16_t itemId, uint16_t value) { return u16Array(itemId, {value}); }
StreamWriter& StreamWriter::u32(uint16_t itemId, uint32_t value) { return u32Array(itemId, {value}); }

StreamWriter& StreamWriter::u16Array(uint16_t itemId, const std::vector<uint16_t>& values) {
  std::vector<uint8_t> body;
  for (uint16_t v : values) putBe16(body, v);
  packet(itemId, kU16Array, body);
  return *this;
}

StreamWriter& StreamWriter::u32Array(uint16_t itemId, const std::vector<uint32_t>& values) {
  std::vector<uint8_t> body;
  for (uint32_t v : values) putBe32(body, v);
  packet(itemId, kU32Array, body);
  return *this;
}

StreamWriter& StreamWriter::raw(uint16_t itemId, const std::vector<uint8_t>& bytes) {
  packet(itemId, kRaw, bytes);
  return *this;
}

std::string padded(const std::string& text, size_t width) {
  std::string out = text.substr(0, width);
  out.resize(width, ' ');
  return out;
}

std::string trimmed(const std::string& text) {
  // Blanks and NULs may be mixed at the end; those inside the text stay, and a text of nothing
  // else becomes empty.
  size_t end = text.size();
  while (end > 0 && (text[end - 1] == ' ' || text[end - 1] == '\0')) --end;
  return text.substr(0, end);
}

}  // namespace objects
