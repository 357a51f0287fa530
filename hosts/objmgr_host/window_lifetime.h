// The host window's lifetime against the calls into the interface.
//
// Every export that shows a dialog, a question or a notebook runs a modal
// loop, and the messages of that loop reach this window too: a close that
// comes then (a session ending, a script, another program, the end of the
// communication) would take the window, its state and the interface's
// libraries away while the call, and the command code after it, still use
// them. So:
// - a close asked for while a call into the interface runs waits until the
//   outermost such call has returned, and then closes the window;
// - the end of the work with the interface (#16), the libraries and the
//   window's state are released only when no call into the interface is on
//   the stack, even when the window was destroyed under a call.
#pragma once
#include <windows.h>

namespace objmgr {

struct HostState;

// How far the window is on its way to its end.
struct WindowLifetime {
  int callsRunning = 0;     // message handlers that may call into the interface, nested
  bool closeAsked = false;  // a close came while a call ran
  bool destroying = false;  // WM_DESTROY has come
  bool destroyed = false;   // WM_NCDESTROY has come; the window is gone
};

// Held around every handler that may call into the interface. When the
// outermost one ends, a close that was asked for meanwhile closes the
// window, and a window destroyed meanwhile releases its state: the state
// may be gone after the destructor.
class InterfaceCall {
 public:
  explicit InterfaceCall(HostState& s);
  ~InterfaceCall();
  InterfaceCall(const InterfaceCall&) = delete;
  InterfaceCall& operator=(const InterfaceCall&) = delete;

 private:
  HostState& s_;
};

// A close of the window (WM_CLOSE, Exit, the end of the communication):
// now, or when the calls that run have returned.
void askToClose(HostState& s);
// True once the window is on its way out or gone: a command whose window
// was destroyed under a call of the interface shows and lists nothing more
// (its controls are gone, and a list view that is gone answers every
// question with 0).
bool windowGone(const HostState& s);
// WM_DESTROY: the window is on its way out; no close is to be made again.
void windowDestroying(HostState& s);
// WM_NCDESTROY: the state is released now, or by the outermost call when
// one runs.
void windowDestroyed(HostState& s);

}  // namespace objmgr
