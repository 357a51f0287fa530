// The multimedia host's session: the communication with the default
// server system, the multimedia libraries with their help and F1 hook,
// the main window, and the objects it has opened.
#pragma once
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host_window.h"
#include "media_device.h"
#include "mm_libraries.h"
#include "presented_object.h"

namespace mmhost {

// One opened object and the window that presents it: the control panel of
// a clip or image, the sequence editor of a sequence.
struct Presentation {
  std::unique_ptr<PresentedObject> object;
  std::unique_ptr<MediaDevice> device;
  HWND window = nullptr;
  bool isOpen() const { return window && IsWindow(window); }
};

// What the position slider did while the clip played.
struct PlaybackWatch {
  int lowest = -1;
  int highest = -1;
  bool moved() const { return lowest >= 0 && highest > lowest; }
};

class Host {
 public:
  explicit Host(DeviceMode mode) : mode_(mode) {}
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // Starts the communication, loads the libraries, initialises their help,
  // installs the F1 hook and makes the main window; false with the reason.
  bool start(std::string* why);
  // Closes what is still open, gives the message library back, stops the
  // communication; false when the system did not stop in time.
  bool end();

  // Opens the object in its window; false with the reason, which for a
  // window that could not start is its stored code in words.
  bool open(const std::string& objectId, std::string* why);
  // Closes the presentation's window as its user would.
  void close(Presentation& p);
  // The object as it would be opened (its records, not its window).
  std::unique_ptr<PresentedObject> describe(const std::string& objectId, std::string* why);

  // The newest control panel or sequence editor that is open, else the
  // newest one.
  Presentation* panel() { return last(false); }
  Presentation* editor() { return last(true); }
  HWND mainWindow() const { return window_ ? window_->hwnd() : nullptr; }
  bool mainWindowClosed() const { return window_ && window_->closed(); }
  u32 convId() const { return conv_; }
  MmLibraries& libraries() { return *libraries_; }
  const PlaybackWatch& watch() const { return watch_; }
  DeviceMode deviceMode() const { return mode_; }

  // Handles the thread's messages for the time given.
  void pump(DWORD ms);
  // Handles messages until the condition holds (true) or the limit passes.
  bool waitFor(const std::function<bool()>& condition, DWORD limitMs);

 private:
  Presentation* last(bool sequence);
  void watchPlayback();

  DeviceMode mode_;
  u32 conv_ = 0;
  bool commStarted_ = false;
  char systemName_[300] = {};
  std::string sharedFolder_;
  std::string workFolder_;
  std::unique_ptr<MmLibraries> libraries_;
  std::unique_ptr<HostWindow> window_;
  HHOOK hook_ = nullptr;
  bool helpReady_ = false;
  std::vector<std::unique_ptr<Presentation>> presentations_;
  PlaybackWatch watch_;
};

// The stored code of a window that could not start, in words.
std::string storedCodeInWords(u16 code);

}  // namespace mmhost
