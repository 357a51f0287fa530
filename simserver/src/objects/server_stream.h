// Parameter streams in the server's form: a run of packets, each
// {u32 length including the 8-byte head, u16 format, u16 item id, body},
// numbers big-endian, texts (format 1) in code page 37.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace objects {

enum PacketFormat : uint16_t { kRaw = 0, kText = 1, kU16Array = 2, kU32Array = 3 };

struct Packet {
  uint16_t itemId = 0;
  uint16_t format = 0;
  std::vector<uint8_t> body;  // as it travelled: texts still in code page 37
};

// A decoded request stream. Every accessor answers nothing when the item is
// absent or has the wrong format or size, so that handlers can refuse it.
class StreamReader {
 public:
  // Nothing when a packet is shorter than its head, runs past the stream,
  // has an unknown format, or a number array of a broken size.
  static std::optional<StreamReader> parse(const std::vector<uint8_t>& data);

  const std::vector<Packet>& packets() const { return packets_; }
  const Packet* find(uint16_t itemId) const;
  bool has(uint16_t itemId) const { return find(itemId) != nullptr; }

  std::optional<uint16_t> u16(uint16_t itemId) const;
  std::optional<uint32_t> u32(uint16_t itemId) const;
  // Numbers of a 16- or 32-bit array item, in host order.
  std::optional<std::vector<uint32_t>> numbers(uint16_t itemId) const;
  // A text item converted from code page 37.
  std::optional<std::string> text(uint16_t itemId) const;
  const std::vector<uint8_t>* raw(uint16_t itemId) const;

  static std::optional<uint32_t> u32Of(const Packet& p);
  static std::optional<uint16_t> u16Of(const Packet& p);
  static std::optional<std::string> textOf(const Packet& p);

 private:
  std::vector<Packet> packets_;
};

// Builds a reply stream in the server's form.
class StreamWriter {
 public:
  StreamWriter& text(uint16_t itemId, const std::string& text);
  // The text blank-padded (or cut) to exactly width characters.
  StreamWriter& fixedText(uint16_t itemId, const std::string& value, size_t width);
  StreamWriter& u16(uint16_t itemId, uint16_t value);
  StreamWriter& u32(uint16_t itemId, uint32_t value);
  StreamWriter& u16Array(uint16_t itemId, const std::vector<uint16_t>& values);
  StreamWriter& u32Array(uint16_t itemId, const std::vector<uint32_t>& values);
  StreamWriter& raw(uint16_t itemId, const std::vector<uint8_t>& bytes);

  const std::vector<uint8_t>& bytes() const { return data_; }

 private:
  void packet(uint16_t itemId, uint16_t format, const std::vector<uint8_t>& body);
  std::vector<uint8_t> data_;
};

// Blank-padded to width, or cut to it.
std::string padded(const std::string& value, size_t width);
// Trailing blanks and NULs removed (request texts of fixed width arrive so).
std::string trimmed(const std::string& text);

}  // namespace objects
