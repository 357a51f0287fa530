/*
 * Tracks open sockets under one lock; dropAllBut only shuts them down, so each stays registered
 * until remove is called.
 */
#include "connections.h"

#include <sys/socket.h>

void ConnectionRegistry::add(int fd) {
  std::lock_guard<std::mutex> g(lock_);
  fds_.insert(fd);
}

void ConnectionRegistry::remove(int fd) {
  std::lock_guard<std::mutex> g(lock_);
  fds_.erase(fd);
}

void ConnectionRegistry::dropAllBut(int keepFd) {
  std::lock_guard<std::mutex> g(lock_);
  for (int fd : fds_)
    if (fd != keepFd) shutdown(fd, SHUT_RDWR);
}
