// Frames on the server's TCP connections: a u32 big-endian length and that
// many bytes. The first frame of a connection names its channel ("DQ",
// "PI", "CTL").
#pragma once
#include <cstdint>
#include <string>

enum : uint32_t { MAX_FRAME = 16u * 1024 * 1024 };

// False when the peer closed, the frame is longer than MAX_FRAME, or the
// time-out (ms, -1 none) ran out before the frame began.
bool readFrame(int fd, std::string& out, int timeoutMs = -1);
bool writeFrame(int fd, const std::string& payload);
// True when the peer has closed its side (or the socket failed).
bool peerClosed(int fd);
