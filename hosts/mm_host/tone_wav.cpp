/*
 * Builds a sine tone as a complete WAV image in memory, then writes that image to disk with a
 * single call. The sizes are worked out before the first byte goes in, because the header states
 * them ahead of the samples.
 */
#include "tone_wav.h"

#include <math.h>
#include <stdio.h>

namespace mmhost {

namespace {

void put16(std::string& out, uint16_t v) {
  out += static_cast<char>(v & 0xFF);
  out += static_cast<char>(v >> 8);
}

void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xFFFF));
  put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

std::string toneWav(const ToneFormat& f) {
  const uint16_t bytesPerFrame = static_cast<uint16_t>(2 * f.usChannels);
  // The product is taken in 64 bits, as rate times milliseconds can pass 32. The defaults give
  // 22050 frames of 4 bytes, so 88200 bytes of data.
  const uint32_t frames = static_cast<uint32_t>(static_cast<uint64_t>(f.ulSampleRate) * f.ulMilliseconds / 1000);
  const uint32_t dataBytes = frames * bytesPerFrame;
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  put32(out, 16);
  put16(out, 1);  // PCM
  put16(out, f.usChannels);
  put32(out, f.ulSampleRate);
  put32(out, f.ulSampleRate * bytesPerFrame);
  put16(out, bytesPerFrame);
  put16(out, 16);
  out += "data";
  put32(out, dataBytes);
  const double step = 2.0 * 3.14159265358979 * f.ulFrequency / f.ulSampleRate;
  for (uint32_t i = 0; i < frames; ++i) {
    const int16_t sample = static_cast<int16_t>(8000.0 * sin(step * i));
    for (uint16_t c = 0; c < f.usChannels; ++c) put16(out, static_cast<uint16_t>(sample));
  }
  return out;
}

bool writeToneWav(const std::string& path, const ToneFormat& format) {
  const std::string bytes = toneWav(format);
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool written = fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // The close comes first, so the file is closed even after a short write, and a failed flush also
  // gives false.
  return fclose(f) == 0 && written;
}

}  // namespace mmhost
