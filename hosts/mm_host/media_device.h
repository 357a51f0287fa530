// The device behind a clip, opened by the host before the control panel
// is made: either the stand-in device model of the media device services
// (QRVNAMW models the device and plays it in time, with no sound), or the
// system's MCI waveaudio device playing the host's WAV file.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

#include <string>

namespace mmhost {

enum class DeviceMode { StandIn, Mci };

class MediaDevice {
 public:
  explicit MediaDevice(DeviceMode mode) : mode_(mode) {}
  ~MediaDevice() { close(); }
  MediaDevice(const MediaDevice&) = delete;
  MediaDevice& operator=(const MediaDevice&) = delete;

  // Opens the device for the file and fills the MciInfo's device id,
  // alias and length; false with the reason in *why.
  bool open(MciInfo& mci, const std::string& file, u32 lengthMs, std::string* why);
  // Lets the modelled device's time follow the clock; called often while
  // the host waits for messages. Nothing for the system's device.
  void tick();
  void close();
  DeviceMode mode() const { return mode_; }

 private:
  DeviceMode mode_;
  u16 deviceId_ = 0;
  bool open_ = false;
  DWORD lastTick_ = 0;
  void (*advance_)(uint32_t) = nullptr;
};

}  // namespace mmhost
