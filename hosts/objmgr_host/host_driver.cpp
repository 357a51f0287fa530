/*
 * Operates the host window through window messages, the way a user's clicks would. An object id is
 * turned into a place in the container list and, for a selection, that place into a tree item.
 * SendMessageA returns only after the window has handled the message, so a result can be read back
 * at once and calls can follow one another: choose a container, select objects in it, then send a
 * command or a drop.
 */
#include "host_driver.h"

#include <commctrl.h>
#include <string.h>

#include "objmgr_window.h"

namespace objmgr {
namespace {

int placeOf(HWND host, const char* id) {
  const std::vector<ObjectAttributeRecord>& all = containers(host);
  for (size_t i = 0; i < all.size(); ++i)
    if (!strcmp(all[i].szObjectId, id)) return static_cast<int>(i);
  return -1;
}

// The tree item whose item data is the place, depth first.
HTREEITEM findItem(HWND tree, HTREEITEM item, LPARAM place) {
  // The loop walks the siblings and the recursion goes down into the children; a null item ends
  // either.
  for (; item; item = reinterpret_cast<HTREEITEM>(
                   SendMessageA(tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
    TVITEMA tv = {};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    // insertItem stored the container's place as item data, so equal names cannot be confused.
    if (tv.lParam == place) return item;
    HTREEITEM child =
        reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
    if (HTREEITEM found = findItem(tree, child, place)) return found;
  }
  return nullptr;
}

}  // namespace

bool chooseContainerById(HWND host, const char* id) {
  const int place = placeOf(host, id);
  HWND tree = GetDlgItem(host, IDC_TREE);
  HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
  HTREEITEM item = place >= 0 ? findItem(tree, root, place) : nullptr;
  if (!item) return false;
  SendMessageA(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
  // Asks the host itself, so true means that it followed the new selection.
  return chosenContainer(host) == place;
}

bool selectObjectsById(HWND host, const std::vector<std::string>& ids) {
  HWND list = GetDlgItem(host, IDC_LIST);
  const std::vector<ObjectAttributeRecord>& objects = listedObjects(host);
  size_t found = 0;
  for (size_t i = 0; i < objects.size(); ++i) {
    bool wanted = false;
    for (const std::string& id : ids) wanted = wanted || id == objects[i].szObjectId;
    found += wanted;
    LVITEMA item = {};
    item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    // Rows that are not wanted are deselected, so nothing of an earlier selection is left.
    item.state = wanted ? LVIS_SELECTED | LVIS_FOCUSED : 0;
    SendMessageA(list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&item));
  }
  // Rows are counted, not ids: an id that is not listed gives false, and so does one given twice,
  // with 1 row against 2 ids.
  return found == ids.size();
}

void command(HWND host, int id) { SendMessageA(host, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

bool dropOnto(HWND host, const char* containerId, bool move) {
  const int place = placeOf(host, containerId);
  if (place < 0) return false;
  SendMessageA(host, OMH_MSG_DROP, static_cast<WPARAM>(place), move ? 1 : 0);
  // Tells that the container was found and the drop sent, not that objects were moved or copied.
  return true;
}

bool selectItemNamed(HWND dialog, int listView, const char* text) {
  HWND list = GetDlgItem(dialog, listView);
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char shown[64] = {};
    LVITEMA item = {};
    item.iSubItem = 0;
    item.pszText = shown;
    item.cchTextMax = sizeof shown;
    SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
    // Names may be set in with blanks by their level, so text is given without leading ones. At
    // most 63 characters are compared.
    const char* name = shown;
    while (*name == ' ') ++name;
    if (strcmp(name, text) != 0) continue;
    LVITEMA state = {};
    state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&state));
    return true;
  }
  return false;
}

}  // namespace objmgr
