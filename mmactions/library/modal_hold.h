// What an action may still touch after a call that runs a modal loop: a
// message box (of the utilities or of the end-user-interface services) or a
// dialog of the multimedia windows. While the loop runs, the host may close
// the control panel, whose close forgets the presented object and hands it
// back, or destroy the window of the action, which frees its block. A hold
// is taken before the call and asked afterwards; when it answers null the
// action touches nothing it held from before and ends.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/modal_guard.h>

namespace ac {

// The presented object. It lives while the control panel that presented it
// when the hold was taken still presents it: the panel's close forgets the
// object in the panel's block before it hands it back. An object that no
// panel presented cannot be handed back by this library, and so lives.
class ObjectHold {
 public:
  explicit ObjectHold(MmApiInfo* info);
  MmApiInfo* get() const;

 private:
  MmApiInfo* info_;
  qrvn::ModalHold<GuiParms> panel_;
  bool presented_;
};

// The block of an action and its object: the block while its window still
// holds it and it still presents the same object, and that object lives.
// A block that no window holds (the caller's own) lives with its object.
class BlockHold {
 public:
  explicit BlockHold(GuiParms* g);
  GuiParms* get() const;

 private:
  GuiParms* block_;
  MmApiInfo* info_;
  qrvn::ModalHold<GuiParms> window_;
  bool held_;
  ObjectHold object_;
};

}  // namespace ac
