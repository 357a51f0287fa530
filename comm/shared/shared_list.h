// Singly linked lists of shared-heap blocks. The caller holds the list's
// mutex. An unlinked block keeps its pNext, so that a walker that stands
// on it still follows a chain of valid blocks.
#pragma once

template <class T>
void listPushFront(T*& head, T* block) {
  block->pNext = head;
  head = block;
}

template <class T>
void listAppend(T*& head, T* block) {
  block->pNext = nullptr;
  T** pp = &head;
  while (*pp) pp = &(*pp)->pNext;
  *pp = block;
}

// True when the block was in the list.
template <class T>
bool listUnlink(T*& head, T* block) {
  T** pp = &head;
  while (*pp && *pp != block) pp = &(*pp)->pNext;
  if (!*pp) return false;
  *pp = block->pNext;
  return true;
}

template <class T, class Pred>
T* listFind(T* head, Pred pred) {
  for (T* p = head; p; p = p->pNext)
    if (pred(p)) return p;
  return nullptr;
}
