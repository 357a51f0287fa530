// What a caller may still touch after a call that runs a modal loop.
//
// A message box, a dialog box, a property sheet, a popup menu and a drag loop
// each run a message loop of their own. While it runs, the host may close the
// very window whose state the caller holds (a WM_CLOSE posted by the host, a
// timer, an MCI notification), and that state may be freed before the call
// returns. The libraries that show windows share these two guards:
//
// - ModalHold: taken before the call, it keeps the window and the block that
//   the window held then; after the call, get() gives the block back only
//   when the window still exists and still holds that same block, so that a
//   pointer kept from before the loop is never used on its own.
// - CloseQuestion: marks a window whose close is asking its question (save
//   changes? exit?). A second close that arrives meanwhile sees the mark and
//   is refused, so that exactly one close runs to its end.
//
// A box that was taken down because its owner went away counts as not asked:
// the caller saves nothing and reports nothing as saved.
#pragma once
#include <windows.h>

namespace qrvn {

template <class Block>
class ModalHold {
 public:
  // How the caller finds the block that a window holds now (its window word,
  // a property, the library's list); a lambda without captures will do.
  using Lookup = Block* (*)(HWND);

  ModalHold(HWND window, Lookup lookup)
      : window_(window), lookup_(lookup), block_(window && lookup && IsWindow(window) ? lookup(window) : nullptr) {}

  // The block, while its window lives and holds it still; else null.
  Block* get() const {
    if (!block_ || !IsWindow(window_)) return nullptr;
    return lookup_(window_) == block_ ? block_ : nullptr;
  }
  bool lives() const { return get() != nullptr; }
  HWND window() const { return window_; }

 private:
  HWND window_;
  Lookup lookup_;
  Block* block_;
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
