// The open connections of the server, so that a restart can drop the PC's
// queue and conversation connections as a real server's end would.
#pragma once
#include <mutex>
#include <set>

class ConnectionRegistry {
 public:
  void add(int fd);
  void remove(int fd);
  void dropAllBut(int keepFd);   // shuts the others down; their threads then end

 private:
  std::mutex lock_;
  std::set<int> fds_;
};
