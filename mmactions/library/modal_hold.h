// What an action may still touch after a call that runs a modal loop: a
// message box (of the utilities or of the end-user-interface services) or a
// dialog of the multimedia windows. While the loop runs, the host may close
// the control panel, whose close hands the presented object back, or
// destroy the panel or the window of the action, whose end takes the object
// or the block with it. A hold is taken before the call and asked
// afterwards; when it answers null the action touches nothing it held from
// before and ends. A hold goes by what this library knows alone: the windows
// it was given, and its own record of the objects its panels present and
// have not handed back. Where the host keeps its blocks has no bearing.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/modal_guard.h>

namespace ac {

// The record of the presented objects: an object is entered when its
// panel is initialised (false: no memory for the entry) and released when
// the panel's close hands it back.
bool enterPresented(MmApiInfo* info);
void releasePresented(MmApiInfo* info);

// The presented object. It lives while the control panel that it named
// when the hold was taken exists, and this library has not handed it back
// since. An object that no panel of this library presented cannot be
// handed back by it, and so lives with its panel's window.
class ObjectHold {
 public:
  explicit ObjectHold(MmApiInfo* info);
  MmApiInfo* get() const { return hold_.get(); }
  bool lives() const { return hold_.lives(); }

 private:
  qrvn::ModalHold<MmApiInfo> hold_;
};

// The block of an action and its object: the block while the window of its
// message exists and its object lives (a block without an object lives
// with its window).
class BlockHold {
 public:
  explicit BlockHold(GuiParms* g);
  GuiParms* get() const;

 private:
  GuiParms* block_;
  HWND window_;
  ObjectHold object_;
};

}  // namespace ac
