// The clip's data file as the host makes it: a short tone as an
// uncompressed PCM WAV file, which MCI's waveaudio device plays.
#pragma once
#include <stdint.h>

#include <string>

namespace mmhost {

struct ToneFormat {
  uint32_t ulMilliseconds = 1000;
  uint32_t ulFrequency = 440;     // Hz
  uint32_t ulSampleRate = 22050;  // samples per second and channel
  uint16_t usChannels = 2;        // stereo, as the host describes the clip
};

// The whole file: the RIFF header, the format chunk and the samples
// (16 bits, little-endian, the same sine on every channel).
std::string toneWav(const ToneFormat& format = ToneFormat());
// Writes it; false when the file could not be written.
bool writeToneWav(const std::string& path, const ToneFormat& format = ToneFormat());

}  // namespace mmhost
