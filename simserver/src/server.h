// The listening side: accepts connections on loopback and serves each on a
// thread of its own by the channel its first frame names.
#pragma once
#include "connections.h"
#include "server_state.h"

class SimServer {
 public:
  explicit SimServer(ServerState& state) : state_(state) {}
  // Listens on 127.0.0.1:port (0: any free port); returns the port or -1.
  int listenOn(int port);
  void run();   // accepts until the process ends

 private:
  void serve(int fd);
  ServerState& state_;
  ConnectionRegistry connections_;
  int listenFd_ = -1;
};
