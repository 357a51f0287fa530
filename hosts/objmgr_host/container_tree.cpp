// The tree of the server's containers: the root record of the start, each
// folder's containers listed through #11; keys and search containers are
// leaves, whose objects are listed when they are chosen.
#include <stdlib.h>
#include <string.h>

#include "host_state.h"

namespace objmgr {
namespace {

// Folders nested deeper than this are not shown (a loop of containers on
// the server would otherwise never end).
constexpr int kDeepestFolder = 16;

HTREEITEM insertItem(HostState& s, HTREEITEM parent, const ObjectAttributeRecord& r, int level) {
  const std::string text = rowText(r, 0, s.targetNames);
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_PARAM;
  ins.item.pszText = const_cast<char*>(text.c_str());
  ins.item.lParam = static_cast<LPARAM>(s.containers.size());
  HTREEITEM item =
      reinterpret_cast<HTREEITEM>(SendMessageA(s.tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  s.containers.push_back(r);
  s.treeItems.push_back(item);
  s.levels.push_back(level);
  return item;
}

void addFolder(HostState& s, HTREEITEM item, const char* folderId, int depth) {
  if (depth > kDeepestFolder) return;
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  std::vector<ObjectAttributeRecord> children;
  if (s.x.containerObjects(s.conv, folderId, &count, &records) == 1 && records)
    for (u32 i = 0; i < count; ++i)
      if (containerKind(records[i]) != ContainerKind::None) children.push_back(records[i]);
  free(records);
  for (const ObjectAttributeRecord& child : children) {
    HTREEITEM childItem = insertItem(s, item, child, depth + 1);
    if (containerKind(child) == ContainerKind::Folder) addFolder(s, childItem, child.szObjectId, depth + 1);
  }
  SendMessageA(s.tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
}

}  // namespace

int placeOfId(const HostState& s, const char* id) {
  for (size_t i = 0; i < s.containers.size(); ++i)
    if (!strcmp(s.containers[i].szObjectId, id)) return static_cast<int>(i);
  return -1;
}

void buildTree(HostState& s) {
  if (windowGone(s)) return;
  char chosenId[21] = {};
  if (s.chosen >= 0 && s.chosen < static_cast<int>(s.containers.size()))
    memcpy(chosenId, s.containers[s.chosen].szObjectId, sizeof chosenId);
  s.chosen = -1;
  s.building = true;
  SendMessageA(s.tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT));
  s.containers.clear();
  s.treeItems.clear();
  s.levels.clear();
  HTREEITEM rootItem = insertItem(s, TVI_ROOT, s.root, 0);
  addFolder(s, rootItem, s.root.szObjectId, 0);
  s.building = false;
  const int again = chosenId[0] ? placeOfId(s, chosenId) : -1;
  chooseContainer(s, again >= 0 ? again : 0);
}

void chooseContainer(HostState& s, int place) {
  if (place < 0 || place >= static_cast<int>(s.containers.size())) return;
  s.chosen = place;
  // The tree tells of the new selection; the list follows it here.
  SendMessageA(s.tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(s.treeItems[place]));
  listChosen(s);
}

}  // namespace objmgr
