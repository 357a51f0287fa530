#include "server_chars.h"

#include <iconv.h>

#include <stdexcept>

namespace {

// One converter per thread and direction: iconv descriptors are not
// thread-safe, and opening one per call is slow.
enum class Direction { ToServer, ToPc };

std::string convert(const std::string& in, Direction direction) {
  thread_local iconv_t toServer = iconv_open("IBM037", "CP1252");
  thread_local iconv_t toPc = iconv_open("CP1252", "IBM037");
  bool server = direction == Direction::ToServer;
  iconv_t cd = server ? toServer : toPc;
  if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no code-page 37 converter");
  std::string out(in.size(), '\0');
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char* dst = &out[0];
  size_t dstLeft = out.size();
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  while (srcLeft > 0) {
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1)) {
      // Both code pages are single-byte and complete except for a few
      // unmapped places; such a byte becomes '?' (0x6F in the server's).
      *dst++ = server ? '\x6F' : '?';
      --dstLeft;
      ++src;
      --srcLeft;
    }
  }
  return out;
}

}  // namespace

std::string toServerChars(const std::string& pcText) { return convert(pcText, Direction::ToServer); }
std::string toPcChars(const std::string& serverText) { return convert(serverText, Direction::ToPc); }

std::string pcTextOfField(const std::string& record, size_t offset, size_t width) {
  if (offset >= record.size()) return std::string();
  std::string field = record.substr(offset, width);
  size_t end = field.find('\0');
  if (end != std::string::npos) field.resize(end);
  return toPcChars(field);
}
