// Tests under Wine reach the simulated server's control channel through
// this header: commands such as "RESET", "FAULT dq.refuse_write",
// "LOG" or "ENTRIES <system> <lib> <queue>" (simserver/README.md lists
// them). The server is started for a test whose ctest entry asks for it
// (qrvn_test(... SIMSERVER)); its port is in QRVN_SIMSERVER_PORT, which the
// configured systems' "Port" values name as well.
// Link the test with ws2_32.
#pragma once
#include <winsock2.h>
#include <windows.h>

#include <stdint.h>
#include <stdlib.h>

#include <string>

namespace qrvntest {

// The systems the test prefix configures, all on the simulated server.
inline const char* simSystem() { return "KDXSYS1"; }
inline const char* simSecondSystem() { return "KDXSYS2"; }

class SimServerControl {
 public:
  SimServerControl() {
    WSADATA d;
    WSAStartup(MAKEWORD(2, 2), &d);
    const char* port = getenv("QRVN_SIMSERVER_PORT");
    if (!port || !*port) return;
    socket_ = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<u_short>(atoi(port)));
    a.sin_addr.s_addr = inet_addr("127.0.0.1");
    DWORD limitMs = 60000;   // no command may hold a test longer
    setsockopt(socket_, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&limitMs), sizeof limitMs);
    if (::connect(socket_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || !sendFrame(helloFrame()) ||
        receiveFrame() != std::string(4, '\0'))
      disconnect();
  }
  ~SimServerControl() { disconnect(); }
  SimServerControl(const SimServerControl&) = delete;
  SimServerControl& operator=(const SimServerControl&) = delete;

  bool connected() const { return socket_ != INVALID_SOCKET; }

  // The server's answer: "OK", "OK\n<body>" or "ERR <reason>".
  std::string command(const std::string& text) {
    if (!connected()) return "ERR not connected to the simulated server";
    if (!sendFrame(text)) return "ERR the control connection ended";
    std::string answer = receiveFrame();
    return answer.empty() ? "ERR no answer on the control connection" : answer;
  }
  bool ok(const std::string& text) { return command(text).compare(0, 2, "OK") == 0; }
  // The body of an "OK\n<body>" answer (LOG, ENTRIES).
  std::string body(const std::string& text) {
    std::string a = command(text);
    size_t nl = a.find('\n');
    return a.compare(0, 2, "OK") == 0 && nl != std::string::npos ? a.substr(nl + 1) : std::string();
  }
  std::string log() { return body("LOG"); }
  bool reset() { return ok("RESET"); }
  bool fault(const std::string& name, uint32_t value = 0, uint32_t count = 1) {
    return ok("FAULT " + name + " " + std::to_string(value) + " " + std::to_string(count));
  }

 private:
  static std::string helloFrame() { return std::string("\0\0\0\3CTL", 7); }

  bool sendFrame(const std::string& payload) {
    std::string f(4, '\0');
    uint32_t n = static_cast<uint32_t>(payload.size());
    for (int i = 0; i < 4; ++i) f[i] = static_cast<char>(n >> (24 - 8 * i));
    f += payload;
    return sendAll(f.data(), f.size());
  }
  std::string receiveFrame() {
    char head[4];
    if (!recvAll(head, 4)) return std::string();
    uint32_t n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | static_cast<uint8_t>(head[i]);
    if (n > 64u * 1024 * 1024) return std::string();
    std::string s(n, '\0');
    return n == 0 || recvAll(&s[0], n) ? s : std::string();
  }
  bool sendAll(const char* p, size_t n) {
    while (n) {
      int k = ::send(socket_, p, static_cast<int>(n), 0);
      if (k <= 0) return false;
      p += k;
      n -= k;
    }
    return true;
  }
  bool recvAll(char* p, size_t n) {
    while (n) {
      int k = ::recv(socket_, p, static_cast<int>(n), 0);
      if (k <= 0) return false;
      p += k;
      n -= k;
    }
    return true;
  }
  void disconnect() {
    if (socket_ != INVALID_SOCKET) closesocket(socket_);
    socket_ = INVALID_SOCKET;
  }

  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace qrvntest
