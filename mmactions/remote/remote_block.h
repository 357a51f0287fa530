// The caller's block of a remote-control message, reached only where it
// may be: the address comes from lParam, so it is used only when it lies in
// committed, writable memory of this process with room for the layout the
// message has.
#pragma once
#include <windows.h>
#include <stddef.h>

// True when all n bytes at p are committed and writable.
bool acBlockIsWritable(const void* p, size_t n);

// The block of the message as a T, or 0 when lParam is 0 or the memory is
// not there.
template <class T>
T* acRemoteBlock(LPARAM lParam) {
  void* p = reinterpret_cast<void*>(lParam);
  return p && acBlockIsWritable(p, sizeof(T)) ? static_cast<T*>(p) : nullptr;
}

// True when the message being handled was sent from another thread, whose
// block may not be ours to touch.
bool acSentFromAnotherThread();
