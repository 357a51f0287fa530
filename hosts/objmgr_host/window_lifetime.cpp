#include "window_lifetime.h"

#include "host_state.h"

namespace objmgr {
namespace {

// Ends the work with the interface, gives the libraries back and frees the
// state; no call into the interface is on the stack.
void release(HostState* s) {
  if (s->started) {
    s->started = false;
    s->x.endApplication(s->conv);
  }
  if (s->mdw) FreeLibrary(s->mdw);
  if (s->resources) FreeLibrary(s->resources);
  delete s;
}

}  // namespace

InterfaceCall::InterfaceCall(HostState& s) : s_(s) { ++s_.lifetime.callsRunning; }

InterfaceCall::~InterfaceCall() {
  WindowLifetime& l = s_.lifetime;
  if (--l.callsRunning > 0) return;
  if (l.destroyed) {
    release(&s_);
  } else if (l.closeAsked && !l.destroying) {
    l.closeAsked = false;
    DestroyWindow(s_.hwnd);  // its WM_NCDESTROY releases the state
  }
}

void askToClose(HostState& s) {
  if (s.lifetime.destroying) return;
  if (s.lifetime.callsRunning > 0)
    s.lifetime.closeAsked = true;
  else
    DestroyWindow(s.hwnd);
}

bool windowGone(const HostState& s) { return s.lifetime.destroying || s.lifetime.destroyed; }

void windowDestroying(HostState& s) { s.lifetime.destroying = true; }

void windowDestroyed(HostState& s) {
  s.lifetime.destroyed = true;
  if (s.lifetime.callsRunning == 0) release(&s);
}

}  // namespace objmgr
