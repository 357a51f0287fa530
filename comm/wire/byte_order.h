// Numbers between the PC's order (little-endian) and the server's
// (big-endian), read and written at any address.
#pragma once
#include <string.h>

#include "qrvn/layout.h"

inline u16 swapBytes16(u16 v) { return static_cast<u16>((v >> 8) | (v << 8)); }
inline u32 swapBytes32(u32 v) {
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

inline u32 loadLE32(const void* p) {
  u32 v;
  memcpy(&v, p, 4);
  return v;
}
inline u32 loadBE32(const void* p) { return swapBytes32(loadLE32(p)); }
inline void storeBE32(void* p, u32 v) {
  v = swapBytes32(v);
  memcpy(p, &v, 4);
}
// Turns the 32-bit number at p around in place.
inline void swapAt32(void* p) {
  u32 v = loadLE32(p);
  v = swapBytes32(v);
  memcpy(p, &v, 4);
}
inline void swapAt16(void* p) {
  u16 v;
  memcpy(&v, p, 2);
  v = swapBytes16(v);
  memcpy(p, &v, 2);
}
