// The host's commands: each hands the selection (the list's selected
// objects, the chosen container, the tree's containers as candidates) to
// one export of the interface and reads back what the export changed in
// the records: the chosen target (the one candidate left as it was) and
// the objects that were not acted on (zero-filled).
#include <stdlib.h>
#include <string.h>

#include "host_state.h"

namespace objmgr {
namespace {

// Compares every byte of the record, so a single byte that is set anywhere makes it count as
// filled.
bool zeroFilled(const ObjectAttributeRecord& r) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(&r);
  for (size_t i = 0; i < sizeof r; ++i)
    if (p[i]) return false;
  return true;
}

// Row i of the list stands for s.objects[i]. The records are copied, so an export can zero-fill
// them without touching what the host holds.
std::vector<ObjectAttributeRecord> selectedObjects(const HostState& s) {
  std::vector<ObjectAttributeRecord> out;
  int i = -1;
  // Starting at -1 makes the search begin with the first row; each hit is the start of the next
  // search, and -1 comes back when no selected row is left.
  while ((i = static_cast<int>(SendMessageA(s.list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0)
    if (i < static_cast<int>(s.objects.size())) out.push_back(s.objects[i]);
  return out;
}

// The precondition of every s.containers[s.chosen] below. runCommand and dropSelection test it
// once, so the helpers they call index without a test of their own.
bool haveContainer(const HostState& s) { return s.chosen >= 0 && s.chosen < static_cast<int>(s.containers.size()); }

// The candidates of a dialog: the tree's containers, each named as it
// stands in the tree, set in by its level, then the container the selection
// comes from, with one conversation id per record (one system). Only the
// interface's list shows these names: the host names a container by its
// record in containers.
struct Candidates {
  std::vector<ObjectAttributeRecord> records;
  std::vector<u32> convIds;
  u32 count = 0;
  // count is taken before the source is appended and leaves it out: with 5 containers there are 6
  // records and 6 conversation ids, count is 5 and the source stands at index 5.
  Candidates(const HostState& s) : records(s.containers), count(static_cast<u32>(s.containers.size())) {
    for (size_t i = 0; i < records.size() && i < s.levels.size(); ++i) {
      const std::string shown = nameAtLevel(records[i].szName, s.levels[i]);
      // Cleared first, so that no tail of the old name stays behind a shorter one.
      memset(records[i].szName, 0, sizeof records[i].szName);
      memcpy(records[i].szName, shown.data(), shown.size());
    }
    const ObjectAttributeRecord source = records[s.chosen];
    records.push_back(source);
    convIds.assign(records.size(), s.conv);
  }
  // The candidate the user chose: the one record not zero-filled.
  int chosen() const {
    // Stops at count, because the source record behind the candidates is not a possible target.
    for (u32 i = 0; i < count; ++i)
      if (!zeroFilled(records[i])) return static_cast<int>(i);
    return -1;
  }
};

size_t countFailed(const std::vector<ObjectAttributeRecord>& objects) {
  size_t n = 0;
  for (const ObjectAttributeRecord& r : objects) n += zeroFilled(r);
  return n;
}

// The failed objects are taken off the total: three objects with one zero-filled give "Copied 2 of
// 3 objects". The noun follows the total, not the successes.
std::string outcome(const char* done, const std::vector<ObjectAttributeRecord>& objects) {
  const size_t failed = countFailed(objects);
  return std::string(done) + " " + std::to_string(objects.size() - failed) + " of " + std::to_string(objects.size()) +
         (objects.size() == 1 ? " object" : " objects");
}

// After a change: the tree and the list made again; the container given
// (the chosen target) becomes the chosen one.
void afterChange(HostState& s, const char* targetId, const std::string& status) {
  if (targetId && targetId[0]) {
    char id[21];
    // Copied before the rebuild, because buildTree empties s.containers and a pointer into it
    // would no longer hold. If the id is not in the new tree, the choice made by buildTree stands.
    memcpy(id, targetId, sizeof id);
    buildTree(s);
    const int place = placeOfId(s, id);
    if (place >= 0) chooseContainer(s, place);
  } else {
    // With no target, buildTree goes back to the container chosen before, or to the root if that
    // one is gone.
    buildTree(s);
  }
  setStatus(s, status);
}

void candidatesDialog(HostState& s, int id) {
  std::vector<ObjectAttributeRecord> objects = selectedObjects(s);
  if (objects.empty()) return setStatus(s, "Select the objects first.");
  Candidates c(s);
  // The request only points at c and objects. The export marks its results in those same records,
  // so both must live until they have been read below.
  ActionDialogRequest request = {c.records.data(), c.count, objects.data(), static_cast<u32>(objects.size())};
  u32 rc = 0;
  const char* done = "";
  switch (id) {
    case IDM_COPY:
      rc = s.x.copy(&request, s.resources, c.convIds.data(), s.hwnd, kTitleSuffix), done = "Copied";
      break;
    case IDM_MOVE:
      rc = s.x.move(&request, s.resources, c.convIds.data(), s.hwnd, kTitleSuffix), done = "Moved";
      break;
    case IDM_CREATE_ANOTHER:
      rc = s.x.createAnother(&request, s.resources, c.convIds.data(), s.hwnd, kTitleSuffix), done = "Made another of";
      break;
    default:
      // Shadows are the one id left of the four that runCommand sends here. This export takes a
      // single conversation id, where the other three take one per record.
      rc = s.x.createShadow(&request, s.resources, s.conv, s.hwnd, kTitleSuffix), done = "Made shadows of";
      break;
  }
  if (rc != 1) return setStatus(s, "Nothing was changed.");
  const int target = c.chosen();
  std::string status = outcome(done, objects);
  // Places in c.records and s.containers agree, so the target's name is taken from the latter,
  // where it is not set in. This has to happen before afterChange fills s.containers anew.
  if (target >= 0) status += " into " + rowText(s.containers[target], 0, s.targetNames);
  afterChange(s, target >= 0 ? c.records[target].szObjectId : nullptr, status);
}

void deleteSelection(HostState& s) {
  std::vector<ObjectAttributeRecord> objects = selectedObjects(s);
  if (objects.empty()) return setStatus(s, "Select the objects first.");
  ObjectAttributeRecord source = s.containers[s.chosen];
  // With 0 candidates the source is the first record, which keeps the layout of Candidates: the
  // source comes right after the candidates.
  ActionDialogRequest request = {&source, 0, objects.data(), static_cast<u32>(objects.size())};
  if (s.x.deleteObjects(&request, s.resources, s.conv, s.hwnd, kTitleSuffix) != 1)
    return setStatus(s, "Nothing was deleted.");
  afterChange(s, nullptr, outcome("Deleted", objects));
}

// The notebook of the selected object, or of the chosen container when
// no object is selected.
void notebook(HostState& s, bool authority) {
  std::vector<ObjectAttributeRecord> objects = selectedObjects(s);
  // Of several selected objects only the first is used. It is a local copy handed to the export,
  // and the status text is read from it after the call.
  ObjectAttributeRecord object = objects.empty() ? s.containers[s.chosen] : objects[0];
  NotebookRequest request = {0, 0, &object};
  const u32 type = authority ? 14 : objectTypeNumber(object);
  if (s.x.notebook(&request, s.resources, s.conv, s.hwnd, type, kTitleSuffix) != 1)
    return setStatus(s, "The settings were not changed.");
  afterChange(s, nullptr,
              "Settings of " + rowText(object, 0, s.targetNames) + " applied; its text is now \"" +
                  rowText(object, 1, s.targetNames) + "\"");
}

void search(HostState& s) {
  ObjectAttributeRecord from = s.containers[s.chosen];
  ActionDialogRequest request = {&from, 0, nullptr, 0};
  if (s.x.search(&request, s.resources, s.conv, s.hwnd, kTitleSuffix) != 1) return setStatus(s, "No search was made.");
  std::vector<ObjectAttributeRecord> found;
  // The result array belongs to the caller after the call: it is copied, then released with free,
  // which accepts null when nothing was returned.
  if (request.pObjects) found.assign(request.pObjects, request.pObjects + request.ulObjectCount);
  free(request.pObjects);
  // The number is kept now, since found is moved away before the status is written.
  const size_t n = found.size();
  showObjects(s, std::move(found));
  setStatus(s, "The search from " + rowText(from, 0, s.targetNames) + " found " + std::to_string(n) + " objects");
}

void oneObjectDialog(HostState& s, int id) {
  std::vector<ObjectAttributeRecord> objects = selectedObjects(s);
  // Registering needs only the chosen container, so it is handled before the test for an empty
  // selection.
  if (id == IDM_REGISTER_FILE) {
    ObjectAttributeRecord container = s.containers[s.chosen];
    ActionDialogRequest request = {&container, 0, nullptr, 0};
    if (s.x.registerInfo(&request, s.resources, s.conv, s.hwnd, kTitleSuffix) != 1)
      return setStatus(s, "No file was registered.");
    return afterChange(s, nullptr, "A file was registered in " + rowText(container, 0, s.targetNames));
  }
  if (objects.empty()) return setStatus(s, "Select an object first.");
  if (id == IDM_MAINTENANCE) {
    ActionDialogRequest request = {nullptr, 0, &objects[0], 1};
    if (s.x.maintenance(&request, s.resources, s.conv, s.hwnd, kTitleSuffix) == 1)
      return afterChange(s, nullptr, "The byte stream of " + rowText(objects[0], 0, s.targetNames) + " was maintained");
    return setStatus(s, "The byte stream was not changed.");
  }
  // Presenting and capturing share one export and differ in a flag. Its 0 means success, unlike
  // the dialogs, where 1 does.
  const bool present = id == IDM_PRESENT;
  const u16 rc = s.x.display(s.hwnd, objects[0].szObjectId, present ? 1 : 0, s.conv, 0, s.resources);
  setStatus(s, std::string(present ? "Presenting " : "Capturing ") + rowText(objects[0], 0, s.targetNames) +
                   (rc ? " failed with code " + std::to_string(rc) : std::string(" was started")));
}

void viewChoice(HostState& s, bool columns) {
  // A reference, so the export edits the settings kept in s.view. On any result but 1 the list is
  // left as it is.
  SortColumnsRequest& request = columns ? s.view.columns : s.view.sort;
  const u32 rc = (columns ? s.x.columns : s.x.sort)(&request, s.resources, 0, s.hwnd, kTitleSuffix);
  if (rc != 1) return;
  if (columns) setColumns(s);
  // The records already held are shown again under the new settings.
  showObjects(s, s.objects);
  setStatus(s, columns ? "The columns were changed" : "The sort order was changed");
}

void refresh(HostState& s) {
  char rootId[21] = {};
  // The export works on a copy, and s.root is replaced only if an id came back. The tree is
  // rebuilt in both cases, from the old root if need be.
  ObjectAttributeRecord root = s.root;
  s.x.containerId(s.conv, rootId, &root);
  if (rootId[0]) s.root = root;
  buildTree(s);
  setStatus(s, rootId[0] ? "The library was read again" : "The root container could not be read");
}

}  // namespace

void runCommand(HostState& s, int id) {
  // Handled ahead of the guard, so the window can be closed before the start is finished or while
  // no container is chosen.
  if (id == IDM_EXIT) return askToClose(s);
  if (!s.started || !haveContainer(s)) return;
  switch (id) {
    case IDM_COPY:
    case IDM_MOVE:
    case IDM_CREATE_ANOTHER:
    case IDM_CREATE_SHADOW:
      return candidatesDialog(s, id);
    case IDM_DELETE:
      return deleteSelection(s);
    case IDM_SETTINGS:
      return notebook(s, false);
    case IDM_AUTHORITY:
      return notebook(s, true);
    case IDM_SEARCH:
      return search(s);
    case IDM_REGISTER_FILE:
    case IDM_MAINTENANCE:
    case IDM_PRESENT:
    case IDM_CAPTURE:
      return oneObjectDialog(s, id);
    case IDM_COLUMNS:
      return viewChoice(s, true);
    case IDM_SORT:
      return viewChoice(s, false);
    case IDM_REFRESH:
      return refresh(s);
    default:
      return;
  }
}

void dropSelection(HostState& s, int targetPlace, bool move) {
  if (!s.started || !haveContainer(s) || targetPlace < 0 || targetPlace >= static_cast<int>(s.containers.size()))
    return;
  std::vector<ObjectAttributeRecord> objects = selectedObjects(s);
  if (objects.empty()) return;
  // The source container immediately followed by the drop target.
  ObjectAttributeRecord pair[2] = {s.containers[s.chosen], s.containers[targetPlace]};
  DropDescriptor drop = {pair, 0, objects.data(), static_cast<u32>(objects.size())};
  const u32 convIds[2] = {s.conv, s.conv};
  const u32 rc = (move ? s.x.moveDropped : s.x.copyDropped)(&drop, s.resources, convIds, s.hwnd, kTitleSuffix);
  const std::string into = " onto " + rowText(pair[1], 0, s.targetNames);
  if (rc != 1) return setStatus(s, std::string("Nothing was ") + (move ? "moved" : "copied") + into);
  // No target is passed, so the view stays with the source container, whereas candidatesDialog
  // moves on to the target.
  afterChange(s, nullptr, outcome(move ? "Moved" : "Copied", objects) + into);
}

}  // namespace objmgr
