/*
 * Carries length-prefixed frames over one blocking TCP connection and packs the fields inside
 * them. ServerLink::open looks up the address, connects, and sends the hello through the same send
 * and receive that later traffic uses. Those calls share socket_, which is INVALID_SOCKET whenever
 * there is no connection; a receive that reports Closed leaves the socket for the caller to close.
 */
#include <winsock2.h>
#include <ws2tcpip.h>

#include "tolvane_link.h"

namespace tolvane {

namespace {

// Holds in both directions: send refuses a larger payload, and receive gives up on a larger length
// before allocating for it.
const uint32_t MAX_FRAME = 16u * 1024 * 1024;

bool startWinsock() {
  // The static is initialised once, so WSAStartup runs a single time and its result, even a
  // failure, is kept for later calls.
  static bool started = [] {
    WSADATA d;
    return WSAStartup(MAKEWORD(2, 2), &d) == 0;
  }();
  return started;
}

bool sendAll(SOCKET s, const char* p, size_t n) {
  // send may take only part of the buffer, so the loop goes on with the rest.
  while (n > 0) {
    int put = ::send(s, p, static_cast<int>(n), 0);
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool recvAll(SOCKET s, char* p, size_t n) {
  while (n > 0) {
    int got = ::recv(s, p, static_cast<int>(n), 0);
    // 0 means that the peer closed the connection, which fails the read even in the middle of a
    // frame.
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

uint32_t be32(const std::string& s, size_t at) {
  // The cast to uint8_t comes first because a signed char of 0x80 or more would spread its sign
  // into the higher bytes. Bytes 00 00 01 02 give 258.
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

}  // namespace

FrameWriter& FrameWriter::u8(uint8_t v) {
  out_.push_back(static_cast<char>(v));
  return *this;
}

FrameWriter& FrameWriter::u32(uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out_.push_back(static_cast<char>((v >> shift) & 0xFF));
  return *this;
}

FrameWriter& FrameWriter::str(const std::string& v) { return str(v.data(), v.size()); }

FrameWriter& FrameWriter::str(const void* p, size_t n) {
  u32(static_cast<uint32_t>(n));
  out_.append(static_cast<const char*>(p), n);
  return *this;
}

uint32_t FrameReader::u32() {
  // A failure sticks: later reads give 0 or an empty string, so a caller can read all fields and
  // ask ok() once.
  if (!ok_ || in_.size() - pos_ < 4) return ok_ = false, 0;
  uint32_t v = be32(in_, pos_);
  pos_ += 4;
  return v;
}

std::string FrameReader::str() {
  uint32_t n = u32();
  // Compares with the bytes left rather than adding n to pos_, a sum that could wrap where size_t
  // has 32 bits.
  if (!ok_ || n > in_.size() - pos_) return ok_ = false, std::string();
  std::string v = in_.substr(pos_, n);
  pos_ += n;
  return v;
}

bool ServerLink::open(const std::string& system, const std::string& hello, uint32_t* code, std::string& why,
                      bool* notConfigured) {
  close();
  if (notConfigured) *notConfigured = false;
  SystemAddress address;
  if (!findSystemAddress(system, address, why)) {
    if (notConfigured) *notConfigured = true;
    return false;
  }
  if (!startWinsock()) {
    why = "the socket library cannot start";
    return false;
  }
  sockaddr_in a = {};
  a.sin_family = AF_INET;
  a.sin_port = htons(address.port);
  // Takes numeric IPv4 addresses only; a host name is not resolved and ends as not configured.
  a.sin_addr.s_addr = inet_addr(address.host.c_str());
  if (a.sin_addr.s_addr == INADDR_NONE) {
    why = "system " + system + ": host " + address.host + " is not an address";
    if (notConfigured) *notConfigured = true;
    return false;
  }
  socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (socket_ == INVALID_SOCKET || ::connect(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    why = "system " + system + " cannot be reached at " + address.host + ":" + std::to_string(address.port);
    close();
    return false;
  }
  BOOL one = TRUE;
  setsockopt(socket_, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  std::string answer;
  if (!send(hello) || receive(answer, 10000) != Received::Frame || answer.size() != 4) {
    why = "system " + system + " did not answer the channel request";
    close();
    return false;
  }
  *code = be32(answer, 0);
  return true;
}

bool ServerLink::send(const std::string& payload) {
  if (socket_ == INVALID_SOCKET || payload.size() > MAX_FRAME) return false;
  std::string frame = FrameWriter().u32(static_cast<uint32_t>(payload.size())).bytes() + payload;
  return sendAll(socket_, frame.data(), frame.size());
}

bool ServerLink::readable(int timeoutMs) {
  // Without a socket there is nothing to wait for: the receive that follows reports Closed at
  // once.
  if (socket_ == INVALID_SOCKET) return true;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(socket_, &set);
  // 2500 ms becomes 2 s and 500000 microseconds.
  timeval tv = {timeoutMs / 1000, (timeoutMs % 1000) * 1000};
  // An error of select also counts as readable, so that the next recv meets it and reports Closed.
  return ::select(0, &set, nullptr, nullptr, timeoutMs < 0 ? nullptr : &tv) != 0;
}

Received ServerLink::receive(std::string& payload, int timeoutMs) {
  if (socket_ == INVALID_SOCKET) return Received::Closed;
  // The limit covers the wait for the first bytes; the rest of the frame is then read without one.
  if (timeoutMs >= 0 && !readable(timeoutMs)) return Received::TimedOut;
  std::string head(4, '\0');
  if (!recvAll(socket_, &head[0], 4)) return Received::Closed;
  uint32_t n = be32(head, 0);
  if (n > MAX_FRAME) return Received::Closed;
  payload.assign(n, '\0');
  if (n && !recvAll(socket_, &payload[0], n)) return Received::Closed;
  return Received::Frame;
}

void ServerLink::interrupt() {
  // Shuts down without closing, so the handle stays valid for the thread still blocked on it.
  if (socket_ != INVALID_SOCKET) ::shutdown(socket_, SD_BOTH);
}

void ServerLink::close() {
  if (socket_ != INVALID_SOCKET) closesocket(socket_);
  socket_ = INVALID_SOCKET;
}

}  // namespace tolvane
