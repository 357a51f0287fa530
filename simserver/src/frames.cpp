#include "frames.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "bytes.h"

namespace {

bool readAll(int fd, char* p, size_t n) {
  while (n > 0) {
    ssize_t got = recv(fd, p, n, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<size_t>(got);
  }
  return true;
}

}  // namespace

bool readFrame(int fd, std::string& out, int timeoutMs) {
  if (timeoutMs >= 0) {
    pollfd p{fd, POLLIN, 0};
    int r;
    do r = poll(&p, 1, timeoutMs); while (r < 0 && errno == EINTR);
    if (r <= 0) return false;
  }
  std::string head(4, '\0');
  if (!readAll(fd, &head[0], 4)) return false;
  uint32_t n = readBE32(head, 0);
  if (n > MAX_FRAME) return false;
  out.assign(n, '\0');
  return n == 0 || readAll(fd, &out[0], n);
}

bool writeFrame(int fd, const std::string& payload) {
  std::string frame(4, '\0');
  putBE32(frame, 0, static_cast<uint32_t>(payload.size()));
  frame += payload;
  const char* p = frame.data();
  size_t n = frame.size();
  while (n > 0) {
    ssize_t put = send(fd, p, n, MSG_NOSIGNAL);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    p += put;
    n -= static_cast<size_t>(put);
  }
  return true;
}

bool peerClosed(int fd) {
  pollfd p{fd, POLLIN | POLLRDHUP, 0};
  if (poll(&p, 1, 0) <= 0) return false;
  if (p.revents & (POLLERR | POLLHUP | POLLRDHUP)) return true;
  char c;
  return recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}
