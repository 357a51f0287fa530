// The client-suite stand-ins' road to a server system: its address in the
// client suite's configuration, and framed messages over TCP on it.
//
// Configuration (HKLM\SOFTWARE\Kestrom\Tolvane\Systems\<system name>):
//   Host  REG_SZ                 address, such as "127.0.0.1"
//   Port  REG_SZ, REG_EXPAND_SZ  port number; an expandable value such as
//         or REG_DWORD           "%QRVN_SIMSERVER_PORT%" takes it from the
//                                environment of the process
//   SystemName REG_SZ (optional)  the system's name when a key name cannot
//                                hold it (longer than 255 characters)
// A frame is a u32 big-endian length and that many bytes. The first frame
// of a connection names the channel; the server answers it with a u32 code.
// Used inside one DLL at a time: nothing here crosses a DLL boundary.
#pragma once
#include <winsock2.h>
#include <stdint.h>

#include <string>

namespace tolvane {

extern const char* const SYSTEMS_KEY;   // "SOFTWARE\\Kestrom\\Tolvane\\Systems"

struct SystemAddress {
  std::string host;
  uint16_t port = 0;
};

// False (and why) when the system is not configured or its address is unusable.
bool findSystemAddress(const std::string& system, SystemAddress& out, std::string& why);

// Builds and reads the fields of a frame: u8, u32 big-endian, and byte
// strings with a u32 length in front.
class FrameWriter {
 public:
  FrameWriter& u8(uint8_t v);
  FrameWriter& u32(uint32_t v);
  FrameWriter& str(const std::string& v);
  FrameWriter& str(const void* p, size_t n);
  const std::string& bytes() const { return out_; }

 private:
  std::string out_;
};

class FrameReader {
 public:
  explicit FrameReader(const std::string& in) : in_(in) {}
  uint32_t u32();
  std::string str();
  bool ok() const { return ok_; }

 private:
  const std::string& in_;
  size_t pos_ = 0;
  bool ok_ = true;
};

enum class Received { Frame, TimedOut, Closed };

// One TCP connection to a server system.
class ServerLink {
 public:
  ServerLink() = default;
  ~ServerLink() { close(); }
  ServerLink(const ServerLink&) = delete;
  ServerLink& operator=(const ServerLink&) = delete;

  // Connects to the system and opens the channel with hello as the first
  // frame; *code is the server's answer to it. False with why when the
  // system cannot be reached (or is not configured: *notConfigured).
  bool open(const std::string& system, const std::string& hello, uint32_t* code, std::string& why,
            bool* notConfigured = nullptr);
  bool send(const std::string& payload);
  // timeoutMs: -1 no limit.
  Received receive(std::string& payload, int timeoutMs);
  // True when a frame (or the end of the connection) can be read at once,
  // after waiting at most timeoutMs.
  bool readable(int timeoutMs);
  void close();
  // Ends the connection for a receive that another thread is blocked in,
  // which then reports Closed; the caller closes afterwards.
  void interrupt();
  bool isOpen() const { return socket_ != INVALID_SOCKET; }

 private:
  SOCKET socket_ = INVALID_SOCKET;
};

}  // namespace tolvane
