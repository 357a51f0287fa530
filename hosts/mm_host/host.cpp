/*
 * Runs a session that presents server objects in the control panel or sequence editor windows of
 * the multimedia libraries. start() brings up the communication, the libraries, a message hook and
 * the main window, in that order; open() then fetches an object, prepares its device and answers,
 * and makes its window. One thread does everything: windows and devices advance only while pump()
 * or waitFor() runs. Each presentation that got as far as its window stays in presentations_,
 * where last(), pump() and end() find it. end() takes things down before what they depend on and
 * stops the system last.
 */
#include "host.h"

#include <windows.h>

#include <commctrl.h>
#include <stdio.h>

#include <qrvn/qrvncsw.h>

#include "interface_answers.h"
#include "stop_system.h"
#include "tone_wav.h"

namespace mmhost {

namespace {

// The folder of the host's own program, with a trailing '\': the SHARED
// folder of the installation.
std::string programFolder() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  std::string s(path, n);
  return s.substr(0, s.find_last_of('\\') + 1);
}

// The host's work folder beside the SHARED folder.
std::string makeWorkFolder(const std::string& shared) {
  std::string parent = shared.substr(0, shared.size() - 1);
  parent = parent.substr(0, parent.find_last_of('\\') + 1);
  const std::string work = parent + "mmwork\\";
  CreateDirectoryA(work.c_str(), nullptr);
  return work;
}

const u32 kClipLengthMs = 1000;

}  // namespace

// Each text completes the sentence "... did not start: " that open() builds, so it begins in lower
// case and has no full stop.
std::string storedCodeInWords(u16 code) {
  switch (code) {
    case QRVN_MM_RC_NO_MEMORY: return "there was not enough memory (code 2049)";
    case QRVN_MM_RC_STEP_FAILED: return "a step of its start failed (code 2057)";
    case QRVN_MM_RC_SETTING_FAILED: return "its text, metafile or audio setting could not be applied (code 2061)";
    case QRVN_MM_RC_ACTION_FAILURE: return "its action failed (code 2085)";
    case QRVN_MM_RC_MEMBER_FILE_IN_USE:
      return "the sequence is being edited elsewhere: its member-info file is in use (code 2109)";
    case 34314: return "this user is not authorised to a member of the sequence (code 34314)";
    default: return "it stopped with code " + std::to_string(code);
  }
}

// end() may have run already. A second call finds the hook and libraries gone and commStarted_
// false, so the system isn't stopped twice.
Host::~Host() { end(); }

bool Host::start(std::string* why) {
  const u16 rc = caInitializeKDXComm(nullptr, nullptr, nullptr, nullptr, &conv_, 0);
  if (rc != 0) {
    *why = "the communication with the default server system did not start (code " + std::to_string(rc) + ")";
    return false;
  }
  // Set before the steps that can still fail. start() undoes nothing itself on failure; end(), at
  // the latest from the destructor, uses this flag to stop the system.
  commStarted_ = true;
  caRtvKDXCommInfo(conv_, 3, systemName_, 0);
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
  InitCommonControlsEx(&controls);
  sharedFolder_ = programFolder();
  workFolder_ = makeWorkFolder(sharedFolder_);
  libraries_.reset(new MmLibraries(sharedFolder_));
  if (!libraries_->ready()) {
    *why = libraries_->problems();
    return false;
  }
  // Missing help is not an error; it only changes the status text.
  helpReady_ = libraries_->initializeHelp() == 1;
  // The hook covers this thread alone and sees messages in the loops of dialogs, message boxes and
  // menus, which pump() doesn't run. Its procedure comes from libraries_, so the hook must go
  // before they do.
  hook_ = SetWindowsHookExA(WH_MSGFILTER, reinterpret_cast<HOOKPROC>(libraries_->msgFilter), nullptr,
                            GetCurrentThreadId());
  window_.reset(new HostWindow());
  if (!window_->hwnd()) {
    *why = "the host's main window could not be made";
    return false;
  }
  window_->status(std::string("Connected to ") + systemName_ + (helpReady_ ? "." : "; help is not available."));
  return true;
}

void Host::close(Presentation& p) {
  if (!p.isOpen()) return;
  // SendMessage returns only after the window has handled the close, so the checks that follow see
  // the outcome.
  SendMessageA(p.window, WM_CLOSE, 0, 0);
  // The control panel's close ends the presentation and leaves its window
  // to the host; the sequence editor destroys itself (or stays, when its
  // user keeps it).
  if (!p.object->isSequence() && IsWindow(p.window)) SendMessageA(p.window, WM_GUIDESTROY, 0, 0);
  // A window that stayed open keeps its device.
  if (!p.isOpen() && p.device) p.device->close();
}

bool Host::end() {
  for (auto& p : presentations_) {
    // Destroys the window outright instead of calling close(), so that an editor can't stay open
    // during the shutdown.
    if (p->isOpen()) DestroyWindow(p->window);
    if (p->device) p->device->close();
    forgetInterfaceAnswers(*p->object);
  }
  window_.reset();
  if (hook_) UnhookWindowsHookEx(hook_);
  hook_ = nullptr;
  if (libraries_ && libraries_->closeMri) libraries_->closeMri();
  libraries_.reset();
  // Nothing was started, so there is nothing to stop and the result is true.
  if (!commStarted_) return true;
  commStarted_ = false;
  return hosts::stopSystemAndManager(conv_, systemName_);
}

std::unique_ptr<PresentedObject> Host::describe(const std::string& objectId, std::string* why) {
  return PresentedObject::fromServer(conv_, objectId, workFolder_, why);
}

bool Host::open(const std::string& objectId, std::string* why) {
  // Until it is moved into presentations_, the presentation is local, and the early returns below
  // simply drop it with its object and device.
  std::unique_ptr<Presentation> p(new Presentation());
  p->object = describe(objectId, why);
  if (!p->object) return false;
  PresentedObject& o = *p->object;
  if (o.isMedia()) {
    // The clip's data is the host's own tone, written into the work folder.
    if (o.object.usObjectKind == QRVN_KIND_AUDIO) {
      if (!writeToneWav(o.object.szLocalFile)) {
        *why = std::string("the clip's file ") + o.object.szLocalFile + " could not be written";
        return false;
      }
      // Marked as loaded only once the file has been written.
      o.object.ulLoaded = 1;
    }
    p->device.reset(new MediaDevice(mode_));
    if (!p->device->open(o.mci, o.object.szLocalFile, kClipLengthMs, why)) return false;
  }
  // The answers are registered before the window is made, so they are in place when the library's
  // creation code runs.
  if (!tellInterfaceServices(o)) {
    *why = "the end-user-interface services (QRVNAEW.DLL) take no answers of the host";
    return false;
  }
  if (o.isSequence()) {
    p->window = libraries_->createSequenceEditor(o.info(), window_->hwnd());
    if (p->window) libraries_->showSequenceEditor(p->window, TRUE);
  } else {
    p->window = libraries_->createControlPanel(o.info(), window_->hwnd());
    // The panel's window is the host's to record; the actions find the
    // panel's controls through it.
    o.panel.hwndPanel = p->window;
    if (p->window && !IsWindowVisible(p->window)) ShowWindow(p->window, SW_SHOWNORMAL);
  }
  // A window that could not start posts its own close: let it.
  pump(100);
  // Read after pumping, since a start that fails late shows up only once the posted messages have
  // run. A nonzero code means failure even if the window still exists.
  const u16 stored = o.panel.usStoredCode;
  if (!p->isOpen() || stored != 0) {
    *why = std::string("the ") + (o.isSequence() ? "sequence editor" : "control panel") + " of \"" + o.title() +
           "\" did not start: " + (stored ? storedCodeInWords(stored) : std::string("its window was not made"));
    if (p->isOpen()) DestroyWindow(p->window);
    // A failed presentation is kept too, so that last() can return it and its stored code can
    // still be read.
    presentations_.push_back(std::move(p));
    return false;
  }
  // The recorded slider range starts afresh for the new clip.
  if (p->device) watch_ = PlaybackWatch();
  window_->status("Presenting \"" + o.title() + "\".");
  presentations_.push_back(std::move(p));
  return true;
}

Presentation* Host::last(bool sequence) {
  // The newest one that is open; else the newest (a window that closed,
  // or one that did not start).
  Presentation* newest = nullptr;
  // Searches from newest to oldest within one sort, editors or panels. If A is open and the newer
  // B is closed, A is returned; if both are closed, B is. The result is null when there was none
  // of that sort.
  for (auto it = presentations_.rbegin(); it != presentations_.rend(); ++it) {
    if ((*it)->object->isSequence() != sequence) continue;
    if ((*it)->isOpen()) return it->get();
    if (!newest) newest = it->get();
  }
  return newest;
}

void Host::watchPlayback() {
  Presentation* p = panel();
  // Positions count only during playback, so the slider's resting place doesn't enter the range.
  if (!p || !p->isOpen() || p->object->mci.ulState != QRVN_ST_PLAYING) return;
  HWND slider = GetDlgItem(p->window, QRVN_ID_POSITION_SLIDER);
  if (!slider) return;
  const int pos = static_cast<int>(SendMessageA(slider, TBM_GETPOS, 0, 0));
  // A negative lowest means no reading yet, so the first one is taken whatever it is; readings of
  // 5 and then 2 leave 2.
  if (watch_.lowest < 0 || pos < watch_.lowest) watch_.lowest = pos;
  if (pos > watch_.highest) watch_.highest = pos;
}

void Host::pump(DWORD ms) {
  // Unsigned subtraction keeps the elapsed time right even when the tick count wraps to 0.
  const DWORD startedAt = GetTickCount();
  do {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    for (auto& p : presentations_)
      if (p->device) p->device->tick();
    watchPlayback();
    // pump(0) makes one full pass and returns without waiting.
    if (ms == 0) break;
    // Sleeps until input arrives or 10 ms pass, so devices keep ticking while no messages come.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  } while (GetTickCount() - startedAt < ms);
}

bool Host::waitFor(const std::function<bool()>& condition, DWORD limitMs) {
  const DWORD startedAt = GetTickCount();
  for (;;) {
    pump(0);
    // Tested after a pass and before the time check, so even a limit of 0 tests the condition
    // once.
    if (condition()) return true;
    if (GetTickCount() - startedAt >= limitMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
}

}  // namespace mmhost
