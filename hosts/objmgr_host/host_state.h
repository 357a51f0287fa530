// The state of one host window, shared by the files of the window.
#pragma once
#include <windows.h>

#include <commctrl.h>

#include <string>
#include <vector>

#include "objmgr_window.h"
#include "qrvn/qrvnmdw.h"
#include "row_texts.h"
#include "window_lifetime.h"

namespace objmgr {

// The twenty exports of the interface, by ordinal.
struct MdwExports {
  MaDisplayObjectFn display;                 // #1
  MaActionDialogListFn copy;                 // #2
  MaActionDialogFn registerInfo;             // #3
  MaActionDialogFn maintenance;              // #4
  MaActionDialogFn deleteObjects;            // #5
  MaActionDialogListFn move;                 // #6
  MaActionDialogFn createShadow;             // #7
  MaActionDialogListFn createAnother;        // #8
  MaNotebookFn notebook;                     // #9
  MaActionDialogFn search;                   // #10
  MaGetContainerObjectsFn containerObjects;  // #11
  MaGetContainerIDFn containerId;            // #12
  MaInitializeKdxFn initialize;              // #13
  MaGetSearchContObjectsFn searchObjects;    // #14
  MaGetKeyObjectsFn keyObjects;              // #15
  MaEndApplicationFn endApplication;         // #16
  MaSortColumnsFn columns;                   // #17
  MaSortColumnsFn sort;                      // #18
  MaDroppedObjectsFn copyDropped;            // #19
  MaDroppedObjectsFn moveDropped;            // #20
};

// Loads QRVNMDW.DLL and OMHOSTRS.DLL from the program's folder and finds
// every export; false (with the reason) when one is missing.
bool loadInterface(HMODULE& mdw, HMODULE& resources, MdwExports& x, std::string& why);

// The kinds of container the tree shows.
enum class ContainerKind { None, Folder, Key, Search };
ContainerKind containerKind(const ObjectAttributeRecord& r);
// The type number by which the notebook knows the object's type (13 for a
// shadow, 0 for a type it does not know).
u32 objectTypeNumber(const ObjectAttributeRecord& r);

// The twelve rows the details view can show and sort by, with the current
// choice of columns and of sort keys.
struct ViewChoice {
  SortColumnsRow rows[SORT_COLUMNS_ROWS];
  SortColumnsRequest columns;
  SortColumnsRequest sort;
};
void initViewChoice(ViewChoice& v);

struct HostState {
  HWND hwnd = nullptr, tree = nullptr, list = nullptr, status = nullptr;
  HMODULE mdw = nullptr, resources = nullptr;
  MdwExports x = {};
  bool started = false, quitOnClose = false, dragging = false;
  bool building = false;  // the tree is being made: its notifications are not choices
  u32 conv = 0;
  char profile[11] = {};
  ObjectAttributeRecord root = {};
  std::vector<ObjectAttributeRecord> containers;  // tree order
  std::vector<HTREEITEM> treeItems;               // one per container
  std::vector<int> levels;                        // one per container: 0 the root
  int chosen = -1;
  std::vector<ObjectAttributeRecord> objects;  // what the list shows
  TargetNames targetNames;                     // of the listed shadows
  ViewChoice view = {};
  WindowLifetime lifetime;
};

HostState* stateOf(HWND hwnd);

// The tree from the root record: folders by their objects, keys and search
// containers as leaves. The container with the id chosen before stays
// chosen when it is still there.
void buildTree(HostState& s);
// Lists the chosen container's objects again and shows them.
void listChosen(HostState& s);
// Shows objects in the list, sorted by the current sort keys, in the
// current columns.
void showObjects(HostState& s, std::vector<ObjectAttributeRecord> objects);
void setColumns(HostState& s);
// Chooses the container at the place in the tree, and lists it.
void chooseContainer(HostState& s, int place);
int placeOfId(const HostState& s, const char* id);

void setStatus(HostState& s, const std::string& text);
// The command of the menu or of a drop.
void runCommand(HostState& s, int id);
void dropSelection(HostState& s, int targetPlace, bool move);

}  // namespace objmgr
