// The test builds' watch of released blocks: while a library's watch is on,
// a block it makes lies alone on pages of its own, and a released one keeps
// its pages, made inaccessible, so that a touch after the release faults at
// once. The table is fixed: a release never allocates.
#pragma once
#include <windows.h>

#include <stddef.h>

namespace qrvn {

template <size_t Most>
class PagedBlocks {
 public:
  // A zeroed block of size bytes on pages of its own; null when the table
  // is full or there are no pages (the caller then makes it as usual).
  void* make(size_t size) {
    if (count_ == Most) return nullptr;
    void* p = VirtualAlloc(nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    if (p) entries_[count_++] = {p, false};
    return p;
  }

  // Makes the pages of a block of this table inaccessible; false when the
  // block is not one of them.
  bool release(void* block, size_t size) {
    for (size_t i = 0; i < count_; ++i) {
      if (entries_[i].page != block) continue;
      DWORD before = 0;
      VirtualProtect(block, size, PAGE_NOACCESS, &before);
      entries_[i].released = true;
      return true;
    }
    return false;
  }

  // How many blocks of the table were released and not yet given back.
  size_t released() const {
    size_t n = 0;
    for (size_t i = 0; i < count_; ++i)
      if (entries_[i].released) ++n;
    return n;
  }

  // Gives the pages of the released blocks back, answering how many; the
  // others stay, since their owners still hold them.
  size_t dropReleased() {
    size_t kept = 0, dropped = 0;
    for (size_t i = 0; i < count_; ++i) {
      if (!entries_[i].released) {
        entries_[kept++] = entries_[i];
        continue;
      }
      VirtualFree(entries_[i].page, 0, MEM_RELEASE);
      ++dropped;
    }
    count_ = kept;
    return dropped;
  }

 private:
  struct Entry {
    void* page;
    bool released;
  };
  Entry entries_[Most] = {};
  size_t count_ = 0;
};

}  // namespace qrvn
