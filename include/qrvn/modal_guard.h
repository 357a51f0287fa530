// What a caller may still touch after a call that runs a modal loop.
//
// A message box, a dialog box, a property sheet, a popup menu and a drag loop
// each run a message loop of their own. While it runs, the host may close or
// destroy the very window whose state the caller holds (a WM_CLOSE posted by
// the host, a timer, an MCI notification), and that state may be released
// before the call returns. The libraries that show windows share these
// guards:
//
// - StateRecord: a library's own record of the states it has made (or taken
//   on) and not yet released. Each entry carries a number that is never
//   given again, so that a state made later at the address of a released
//   one is not taken for it.
// - ModalHold: taken before the call on the window the caller was given and
//   the state it holds. After the call, get() gives the state back only
//   while that window exists and the library has not released the state
//   since. Nothing else decides: which window a host passes, and where the
//   host keeps a block of its own for it, have no bearing. A state that the
//   library's record never held lives as long as its window; a hold on no
//   window is decided by the record alone.
// - CloseQuestion: marks a window whose close is asking its question (save
//   changes? exit?). A second close that arrives meanwhile sees the mark and
//   is refused, so that exactly one close runs to its end.
//
// A box that was taken down because its owner went away counts as not asked:
// the caller saves nothing and reports nothing as saved.
#pragma once
#include <windows.h>

#include <new>
#include <vector>

namespace qrvn {

class StateRecord {
 public:
  StateRecord() = default;
  StateRecord(const StateRecord&) = delete;
  StateRecord& operator=(const StateRecord&) = delete;

  // Enters the state, with a new number when its address was entered
  // before; false when there is no memory for the entry.
  bool enter(const void* state) {
    if (!state) return false;
    const Lock lock(&lock_);
    const unsigned long long number = ++last_;
    for (Entry& e : entries_) {
      if (e.state != state) continue;
      e.number = number;
      return true;
    }
    try {
      entries_.push_back({state, number});
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }

  // Forgets the state: every hold taken on it reads it as released.
  void release(const void* state) {
    const Lock lock(&lock_);
    for (size_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].state != state) continue;
      entries_[i] = entries_.back();
      entries_.pop_back();
      return;
    }
  }

  // The state's number while it is entered, else 0.
  unsigned long long numberOf(const void* state) const {
    if (!state) return 0;
    const Lock lock(&lock_);
    for (const Entry& e : entries_)
      if (e.state == state) return e.number;
    return 0;
  }

  // Whether the state is entered now.
  bool holds(const void* state) const { return numberOf(state) != 0; }

 private:
  struct Entry {
    const void* state;
    unsigned long long number;
  };
  class Lock {
   public:
    explicit Lock(SRWLOCK* lock) : lock_(lock) { AcquireSRWLockExclusive(lock_); }
    ~Lock() { ReleaseSRWLockExclusive(lock_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

   private:
    SRWLOCK* lock_;
  };

  mutable SRWLOCK lock_ = SRWLOCK_INIT;
  std::vector<Entry> entries_;
  unsigned long long last_ = 0;
};

template <class State>
class ModalHold {
 public:
  // window: the window the caller was given (0: none watched); state: what
  // the caller holds; record: the library's record of the states it made.
  ModalHold(HWND window, State* state, const StateRecord& record)
      : window_(window), state_(state), record_(&record), number_(record.numberOf(state)) {}

  // The state, while the window exists and the state is not released; else
  // null (and null for a hold on no state).
  State* get() const { return lives() ? state_ : nullptr; }
  // False once the window went or the library released the state.
  bool lives() const { return windowLives() && !released(); }
  // The window the hold was given is gone.
  bool windowGone() const { return !windowLives(); }
  // The library released the state since the hold was taken.
  bool released() const { return number_ && record_->numberOf(state_) != number_; }
  HWND window() const { return window_; }

 private:
  bool windowLives() const { return !window_ || IsWindow(window_); }

  HWND window_;
  State* state_;
  const StateRecord* record_;
  unsigned long long number_;
};

// The same for a caller whose state is the window alone.
inline bool windowLives(HWND window) { return window && IsWindow(window); }

class CloseQuestion {
 public:
  explicit CloseQuestion(HWND window) : window_(window), owner_(window && !asking(window)) {
    if (owner_) SetPropA(window_, kProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(1)));
  }
  ~CloseQuestion() {
    if (owner_ && IsWindow(window_)) RemovePropA(window_, kProperty);
  }
  CloseQuestion(const CloseQuestion&) = delete;
  CloseQuestion& operator=(const CloseQuestion&) = delete;

  // False when a close of this window was already asking: this one is to
  // be refused (or left to the one that asks).
  bool first() const { return owner_; }

  static bool asking(HWND window) { return window && IsWindow(window) && GetPropA(window, kProperty) != nullptr; }

 private:
  static constexpr const char* kProperty = "QrvnCloseQuestion";
  HWND window_;
  bool owner_;
};

}  // namespace qrvn
