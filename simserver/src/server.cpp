/*
 * Accepts connections on the loopback address and gives each its own detached thread. The first
 * frame names the channel; the thread then stays in that channel's serve function until the
 * conversation ends, and closes the socket.
 */
#include "server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "bytes.h"
#include "channels.h"
#include "frames.h"

int SimServer::listenOn(int port) {
  listenFd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (listenFd_ < 0) return -1;
  int one = 1;
  setsockopt(listenFd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(listenFd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(listenFd_, 64) != 0) return -1;
  socklen_t len = sizeof a;
  // With port 0 the system picks a free port, so the number returned is read back from the socket.
  getsockname(listenFd_, reinterpret_cast<sockaddr*>(&a), &len);
  return ntohs(a.sin_port);
}

void SimServer::run() {
  for (;;) {
    int fd = accept(listenFd_, nullptr, nullptr);
    if (fd < 0) continue;
    int one = 1;
    // Sends small frames at once instead of holding them back to be merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    std::thread([this, fd] { serve(fd); }).detach();
  }
}

void SimServer::serve(int fd) {
  connections_.add(fd);
  std::string hello;
  if (readFrame(fd, hello, 10000)) {
    FieldReader in(hello);
    const std::string channel = in.str();
    if (channel == "DQ" && writeFrame(fd, FieldWriter().u32(0).bytes())) {
      serveQueueChannel(state_, fd);
    } else if (channel == "CTL" && writeFrame(fd, FieldWriter().u32(0).bytes())) {
      serveControlChannel(state_, connections_, fd);
    } else if (channel == "PI") {
      // A bad frame or empty application gives 13 without using up a pending refusal fault. The
      // code is sent in either case, but only 0 opens the conversation.
      const std::string system = in.str(), appl = in.str();
      // Codes of the conversation stand-in: 13 bad configuration, 22 refused.
      uint32_t rc = !in.ok() || appl.empty() ? 13 : state_.faults.take("pi.refuse_allocate") ? 22 : 0;
      if (rc) state_.log.line("PI " + system + " allocate refused with " + std::to_string(rc));
      if (writeFrame(fd, FieldWriter().u32(rc).bytes()) && rc == 0) servePiChannel(state_, fd, system, appl);
    }
  }
  // Must come before close: once closed, the number can be given to a new connection, whose entry
  // would then be removed.
  connections_.remove(fd);
  close(fd);
}
