// Linked lists of copied entries. Each copy follows its node header, so that
// the address handed out is the copy itself.
#include <stdlib.h>
#include <string.h>

#include "qrvnbdw.h"

// Keeps each entry in one allocated block, the node header first and the copied bytes right behind
// it. Callers hold the address of the copy, and findNode turns it back into its node by walking
// the list. Appending links at the tail, and every removal goes through unlink, which mends both
// neighbours or the list's ends and frees the block. An entry's address is therefore valid until
// that entry is removed.
struct BdNode {
  BdNode* pNext;
  BdNode* pPrev;
};

// Both ends are null when the list is empty, which the zeroed memory from calloc provides.
struct BdList {
  BdNode* pFirst;
  BdNode* pLast;
};

namespace {

void* dataOf(BdNode* node) { return node + 1; }

// The node whose copy is pEntry, when the list holds it.
BdNode* findNode(BdList* list, void* pEntry) {
  // Only addresses are compared, so a pointer that is not in the list is never read through.
  for (BdNode* n = list->pFirst; n; n = n->pNext)
    if (dataOf(n) == pEntry) return n;
  return nullptr;
}

void unlink(BdList* list, BdNode* node) {
  (node->pPrev ? node->pPrev->pNext : list->pFirst) = node->pNext;
  (node->pNext ? node->pNext->pPrev : list->pLast) = node->pPrev;
  free(node);
}

}  // namespace

extern "C" uint16_t bdCreateList(BdListHandle* phList) {
  if (!phList) return BD_BAD_ARGUMENT;
  *phList = static_cast<BdList*>(calloc(1, sizeof(BdList)));
  return *phList ? BD_OK : BD_NO_MEMORY;
}

extern "C" uint16_t bdAppendListEntry(BdListHandle hList, const void* pEntry, uint32_t ulLength, void** ppCopy) {
  // A null pEntry is accepted when the length is 0; such an entry has a node and an address but no
  // bytes.
  if (!hList || (!pEntry && ulLength)) return BD_BAD_ARGUMENT;
  BdNode* node = static_cast<BdNode*>(malloc(sizeof(BdNode) + ulLength));
  if (!node) return BD_NO_MEMORY;
  if (ulLength) memcpy(dataOf(node), pEntry, ulLength);
  node->pNext = nullptr;
  node->pPrev = hList->pLast;
  (hList->pLast ? hList->pLast->pNext : hList->pFirst) = node;
  hList->pLast = node;
  if (ppCopy) *ppCopy = dataOf(node);
  return BD_OK;
}

extern "C" uint16_t bdEmptyList(BdListHandle hList) {
  if (!hList) return BD_BAD_ARGUMENT;
  while (hList->pFirst) unlink(hList, hList->pFirst);
  return BD_OK;
}

extern "C" uint16_t bdDeleteListEntry(BdListHandle hList, void* pEntry) {
  if (!hList) return BD_BAD_ARGUMENT;
  BdNode* node = findNode(hList, pEntry);
  if (!node) return BD_NOT_FOUND;
  unlink(hList, node);
  return BD_OK;
}

extern "C" uint16_t bdDestroyList(BdListHandle hList) {
  if (!hList) return BD_BAD_ARGUMENT;
  // The nodes must go first, because they are reachable only through the list.
  bdEmptyList(hList);
  free(hList);
  return BD_OK;
}

extern "C" uint16_t bdFirstListEntry(BdListHandle hList, void** ppEntry) {
  if (!hList || !ppEntry) return BD_BAD_ARGUMENT;
  *ppEntry = hList->pFirst ? dataOf(hList->pFirst) : nullptr;
  return *ppEntry ? BD_OK : BD_NOT_FOUND;
}

extern "C" uint16_t bdNextListEntry(BdListHandle hList, void* pCurrent, void** ppEntry) {
  if (!hList || !ppEntry) return BD_BAD_ARGUMENT;
  // Each step searches from the front, so a full walk by this call takes quadratic time;
  // bdWalkList follows the links directly.
  BdNode* node = findNode(hList, pCurrent);
  *ppEntry = node && node->pNext ? dataOf(node->pNext) : nullptr;
  return *ppEntry ? BD_OK : BD_NOT_FOUND;
}

extern "C" uint16_t bdSearchList(BdListHandle hList, BD_COMPARE_FN pfnCompare, void* pKey, void** ppEntry) {
  if (!hList || !pfnCompare || !ppEntry) return BD_BAD_ARGUMENT;
  for (BdNode* n = hList->pFirst; n; n = n->pNext)
    if (pfnCompare(dataOf(n), pKey)) {
      *ppEntry = dataOf(n);
      return BD_OK;
    }
  *ppEntry = nullptr;
  return BD_NOT_FOUND;
}

extern "C" uint16_t bdWalkList(BdListHandle hList, BD_VISIT_FN pfnVisit, void* pUser) {
  if (!hList || !pfnVisit) return BD_BAD_ARGUMENT;
  for (BdNode* n = hList->pFirst; n;) {
    // Read before the visit, so that pfnVisit may delete the entry it is given. It must not delete
    // the following one, which is already held here.
    BdNode* next = n->pNext;
    if (pfnVisit(dataOf(n), pUser) == 0) break;
    n = next;
  }
  return BD_OK;
}
