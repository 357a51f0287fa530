// Driving the host's window as a user would, by messages: the tour and the
// end-to-end tests choose containers and objects and give commands with
// these. A command that opens a modal dialog returns when the dialog has
// ended, so the caller answers the dialog with a script of the UI harness.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace objmgr {

// Chooses the container with the id in the tree (its selection change
// lists it); false when the tree does not hold it. Choosing the container
// that is chosen already lists nothing again, as a click on it.
bool chooseContainerById(HWND host, const char* id);
// Selects exactly the listed objects with these ids; false when one is
// not listed.
bool selectObjectsById(HWND host, const std::vector<std::string>& ids);
// A menu command.
void command(HWND host, int id);
// The list's selection dropped onto the tree's container with the id.
bool dropOnto(HWND host, const char* containerId, bool move);
// In a dialog of the interface: selects the first item of its list view
// that shows the text, set in by blanks or not (a candidate container by its
// name); false when none does.
bool selectItemNamed(HWND dialog, int listView, const char* text);

}  // namespace objmgr
