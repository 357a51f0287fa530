// The panel's menus: submenus found by an item they hold, check marks and
// grayed items.
#include <windows.h>

#include "entry_common.h"
#include "qrvnaew.h"

namespace {

// Finds a popup of the panel's menu through an item known to lie in it. A submenu number is looked
// up in a small table that gives such an item, and a recursive search from the menu bar returns
// the popup holding that item. The entries that get or move a check mark work on that popup by
// position. They answer 1 when no popup is found, and their scripted code otherwise.
struct SubMenuMark {
  uint16_t usSubMenu;
  uint16_t usItem;
};
constexpr SubMenuMark kMarks[] = {{2006, 2120}, {2057, 2126}, {2060, 2063}, {2091, 2105}, {2117, 2121}, {2118, 2124}};

// The popup at any depth of the menu that holds the item itself.
HMENU popupHolding(HMENU menu, UINT item) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    // An entry that opens a popup has the id (UINT)-1, which no 16-bit item equals, so it never
    // matches here and is searched through GetSubMenu instead.
    if (GetMenuItemID(menu, i) == item) return menu;
    if (HMENU sub = GetSubMenu(menu, i))
      if (HMENU found = popupHolding(sub, item)) return found;
  }
  return nullptr;
}

HMENU subMenuOf(HWND hwnd, uint16_t usSubMenu) {
  HMENU menu = hwnd ? GetMenu(hwnd) : nullptr;
  if (!menu) return nullptr;
  for (const SubMenuMark& m : kMarks)
    if (m.usSubMenu == usSubMenu) return popupHolding(menu, m.usItem);
  return nullptr;
}


}  // namespace

extern "C" uint16_t aeGetSubMenu(HWND hwnd, uint16_t usSubMenu, HMENU* phMenu) {
  dbl::CallLine("aeGetSubMenu").num(usSubMenu);
  HMENU sub = subMenuOf(hwnd, usSubMenu);
  // Written on failure too, so the caller's handle becomes null rather than keeping an old value.
  if (phMenu) *phMenu = sub;
  return sub ? aeCode("aeGetSubMenu") : 1;
}

extern "C" uint16_t aeCheckTimeFormatItem(HMENU hMenu, uint16_t usItem) {
  dbl::CallLine("aeCheckTimeFormatItem").num(usItem);
  const UINT other = usItem == QRVN_ID_MENU_FRAMES ? QRVN_ID_MENU_MILLISECONDS : QRVN_ID_MENU_FRAMES;
  CheckMenuItem(hMenu, usItem, MF_BYCOMMAND | MF_CHECKED);
  CheckMenuItem(hMenu, other, MF_BYCOMMAND | MF_UNCHECKED);
  return aeCode("aeCheckTimeFormatItem");
}

extern "C" uint16_t aeEnableMenuItem(HMENU hMenu, uint16_t usItem, uint16_t usEnable) {
  dbl::CallLine("aeEnableMenuItem").num(usItem).num(usEnable);
  EnableMenuItem(hMenu, usItem, MF_BYCOMMAND | (usEnable ? MF_ENABLED : MF_GRAYED));
  return aeCode("aeEnableMenuItem");
}

extern "C" uint16_t aeGetCheckedItem(GuiParms* pBlock, uint16_t usSubMenu, uint16_t* pusItem) {
  dbl::CallLine("aeGetCheckedItem").num(usSubMenu);
  HMENU sub = subMenuOf(aePanelOf(pBlock), usSubMenu);
  if (!sub) return 1;
  for (int i = 0, n = GetMenuItemCount(sub); i < n; ++i)
    if (GetMenuState(sub, i, MF_BYPOSITION) & MF_CHECKED) {
      // The first checked item wins. When none is checked, *pusItem is left as it was.
      if (pusItem) *pusItem = static_cast<uint16_t>(GetMenuItemID(sub, i));
      return aeCode("aeGetCheckedItem");
    }
  return 1;
}

extern "C" uint16_t aeSetCheckedItem(GuiParms* pBlock, uint16_t usSubMenu, uint16_t usItem) {
  dbl::CallLine("aeSetCheckedItem").num(usSubMenu).num(usItem);
  HMENU sub = subMenuOf(aePanelOf(pBlock), usSubMenu);
  if (!sub) return 1;
  for (int i = 0, n = GetMenuItemCount(sub); i < n; ++i) {
    const UINT id = GetMenuItemID(sub, i);
    // Each item is set or cleared, so at most the items with this id stay marked. An id that is
    // not in the popup clears all its marks.
    CheckMenuItem(sub, i, MF_BYPOSITION | (id == usItem ? MF_CHECKED : MF_UNCHECKED));
  }
  return aeCode("aeSetCheckedItem");
}
