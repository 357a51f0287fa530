// The details view of the chosen container: its twelve possible columns,
// the host's choice of columns and sort keys, and the listing through the
// interface (#11 folders, #15 keys, #14 search containers). Unnamed shadows
// are shown by the name of the object they stand for, which the host reads
// from the server for each listing.
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "host_state.h"
#include "qrvn/qrvnosw.h"

namespace objmgr {
namespace {

// Reads the names of the objects that the unnamed shadows among the objects
// stand for; a target that cannot be read is left out.
TargetNames namesOfTargets(const HostState& s, const std::vector<ObjectAttributeRecord>& objects) {
  TargetNames names;
  for (const ObjectAttributeRecord& r : objects) {
    const std::string target = unnamedShadowTarget(r);
    if (target.empty() || names.count(target)) continue;
    char name[sizeof r.szName + 1] = {};
    if (ooRtvObjectAttribute(1, s.conv, target.c_str(), ATTR_NAME, sizeof r.szName, nullptr, nullptr, name) != 0)
      continue;
    std::string text(name, strnlen(name, sizeof r.szName - 1));
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (!text.empty()) names[target] = text;
  }
  return names;
}

// A column as wide as its widest text is likely to be: the label, and for
// the rows of a date and its time the length of such a text.
int columnWidth(HWND list, u32 row) {
  if (row == 0 || row == 1) return 160;
  auto width = [list](const char* text) {
    return static_cast<int>(SendMessageA(list, LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
  };
  const int label = width(kRowLabels[row % SORT_COLUMNS_ROWS]);
  const int text = row == 4 || row == 6 ? width("0000-00-00 00:00") : 0;
  const int widest = (label > text ? label : text) + 16;
  return widest > 90 ? widest : 90;
}

}  // namespace

void initViewChoice(ViewChoice& v) {
  for (u32 i = 0; i < SORT_COLUMNS_ROWS; ++i) v.rows[i] = {i, kRowLabels[i], {0, 0}};
  v.columns = {"Objects", {0, 1, 2, 4}, 4, v.rows};
  v.sort = {"Objects", {0}, 1, v.rows};
}

void setColumns(HostState& s) {
  while (SendMessageA(s.list, LVM_DELETECOLUMN, 0, 0)) {
  }
  const SortColumnsRequest& c = s.view.columns;
  for (u32 i = 0; i < c.ulCount && i < SORT_COLUMNS_ROWS; ++i) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    col.cx = columnWidth(s.list, c.aulChosen[i]);
    col.pszText = const_cast<char*>(kRowLabels[c.aulChosen[i] % SORT_COLUMNS_ROWS]);
    SendMessageA(s.list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
  }
}

void showObjects(HostState& s, std::vector<ObjectAttributeRecord> objects) {
  if (windowGone(s)) return;
  s.targetNames = namesOfTargets(s, objects);
  const TargetNames& targets = s.targetNames;
  const SortColumnsRequest& keys = s.view.sort;
  std::stable_sort(objects.begin(), objects.end(),
                   [&keys, &targets](const ObjectAttributeRecord& a, const ObjectAttributeRecord& b) {
                     for (u32 i = 0; i < keys.ulCount && i < SORT_COLUMNS_ROWS; ++i) {
                       const int order = compareByRow(a, b, keys.aulChosen[i], targets);
                       if (order) return order < 0;
                     }
                     return false;
                   });
  // The objects that were selected stay selected where they are listed again.
  std::vector<std::string> selected;
  for (int i = -1;
       (i = static_cast<int>(SendMessageA(s.list, LVM_GETNEXTITEM, static_cast<WPARAM>(i), LVNI_SELECTED))) >= 0 &&
       i < static_cast<int>(s.objects.size());)
    selected.push_back(s.objects[i].szObjectId);
  s.objects = std::move(objects);
  SendMessageA(s.list, LVM_DELETEALLITEMS, 0, 0);
  const SortColumnsRequest& c = s.view.columns;
  for (size_t i = 0; i < s.objects.size(); ++i) {
    for (u32 col = 0; col < c.ulCount && col < SORT_COLUMNS_ROWS; ++col) {
      std::string text = rowText(s.objects[i], c.aulChosen[col], s.targetNames);
      LVITEMA item = {};
      item.iItem = static_cast<int>(i);
      item.iSubItem = static_cast<int>(col);
      item.pszText = const_cast<char*>(text.c_str());
      item.mask = LVIF_TEXT;
      SendMessageA(s.list, col ? LVM_SETITEMTEXTA : LVM_INSERTITEMA, i, reinterpret_cast<LPARAM>(&item));
    }
    for (const std::string& id : selected)
      if (id == s.objects[i].szObjectId) {
        LVITEMA state = {};
        state.stateMask = state.state = LVIS_SELECTED;
        SendMessageA(s.list, LVM_SETITEMSTATE, i, reinterpret_cast<LPARAM>(&state));
      }
  }
}

void listChosen(HostState& s) {
  if (windowGone(s)) return;
  std::vector<ObjectAttributeRecord> out;
  if (s.chosen < 0 || s.chosen >= static_cast<int>(s.containers.size())) {
    showObjects(s, out);
    return;
  }
  ObjectAttributeRecord container = s.containers[s.chosen];
  u32 count = 0;
  ObjectAttributeRecord* records = nullptr;
  u32 ok = 0;
  switch (containerKind(container)) {
    case ContainerKind::Key:
      ok = s.x.keyObjects(s.conv, container.szObjectId, &count, &records);
      break;
    case ContainerKind::Search:
      ok = s.x.searchObjects(s.list, &count, &container, &records, s.conv, s.resources);
      break;
    default:
      ok = s.x.containerObjects(s.conv, container.szObjectId, &count, &records);
      break;
  }
  // A failed listing shows an empty list; the array is the host's to free
  // in any case.
  if (ok == 1 && records) out.assign(records, records + count);
  free(records);
  showObjects(s, out);
  const std::string name = rowText(container, 0, s.targetNames);
  setStatus(s, ok == 1 ? name + ": " + std::to_string(out.size()) + " objects" : name + " could not be listed");
}

}  // namespace objmgr
