// The details view of the chosen container: its twelve possible columns,
// the host's choice of columns and sort keys, and the listing through the
// interface (#11 folders, #15 keys, #14 search containers).
#include <stdlib.h>
#include <string.h>

#include <algorithm>

#include "host_state.h"

namespace objmgr {
namespace {

const char* const kRowLabels[SORT_COLUMNS_ROWS] = {"Name",         "Description",   "Type",         "Changed date",
                                                   "Changed time", "Created date",  "Created time", "Repository path",
                                                   "PC file",      "Location text", "Notes",        "Object id"};

std::string trimmed(const char* text, size_t width) {
  std::string s(text, strnlen(text, width));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// "YYYYMMDDhhmm..." as a date or a time.
std::string datePart(const char* stamp, bool time) {
  if (strnlen(stamp, 12) < 12) return "";
  const std::string s(stamp, 12);
  return time ? s.substr(8, 2) + ":" + s.substr(10, 2) : s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2);
}

// What a row is sorted by: the whole date text for both rows of a date.
std::string sortKey(const ObjectAttributeRecord& r, u32 row) {
  switch (row) {
    case 3:
    case 4:
      return trimmed(r.szChanged, sizeof r.szChanged);
    case 5:
    case 6:
      return trimmed(r.szCreated, sizeof r.szCreated);
    default:
      return rowText(r, row);
  }
}

}  // namespace

void initViewChoice(ViewChoice& v) {
  for (u32 i = 0; i < SORT_COLUMNS_ROWS; ++i) v.rows[i] = {i, kRowLabels[i], {0, 0}};
  v.columns = {"Objects", {0, 1, 2, 3}, 4, v.rows};
  v.sort = {"Objects", {0}, 1, v.rows};
}

std::string rowText(const ObjectAttributeRecord& r, u32 row) {
  switch (row) {
    case 0:
      if (r.szName[0] || r.szShadowFlag[0] != '1') return trimmed(r.szName, sizeof r.szName);
      return "Shadow of " + trimmed(r.szShadowTargetId, sizeof r.szShadowTargetId);
    case 1:
      return trimmed(r.szDescription, sizeof r.szDescription);
    case 2:
      return trimmed(r.szType, sizeof r.szType);
    case 3:
      return datePart(r.szChanged, false);
    case 4:
      return datePart(r.szChanged, true);
    case 5:
      return datePart(r.szCreated, false);
    case 6:
      return datePart(r.szCreated, true);
    case 7:
      return trimmed(r.szRepositoryPath, sizeof r.szRepositoryPath);
    case 8:
      return trimmed(r.szPCFilePath, sizeof r.szPCFilePath);
    case 9:
      return trimmed(r.szPathText, sizeof r.szPathText);
    case 10:
      return trimmed(r.szText, sizeof r.szText);
    case 11:
      return trimmed(r.szObjectId, sizeof r.szObjectId);
    default:
      return "";
  }
}

void setColumns(HostState& s) {
  while (SendMessageA(s.list, LVM_DELETECOLUMN, 0, 0)) {
  }
  const SortColumnsRequest& c = s.view.columns;
  for (u32 i = 0; i < c.ulCount && i < SORT_COLUMNS_ROWS; ++i) {
    LVCOLUMNA col = {};
    col.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
    col.fmt = LVCFMT_LEFT;
    col.cx = c.aulChosen[i] == 0 || c.aulChosen[i] == 1 ? 160 : 90;
    col.pszText = const_cast<char*>(kRowLabels[c.aulChosen[i] % SORT_COLUMNS_ROWS]);
    SendMessageA(s.list, LVM_INSERTCOLUMNA, i, reinterpret_cast<LPARAM>(&col));
  }
}

void showObjects(HostState& s, std::vector<ObjectAttributeRecord> objects) {
  if (windowGone(s)) return;
  const SortColumnsRequest& keys = s.view.sort;
  std::stable_sort(objects.begin(), objects.end(),
                   [&keys](const ObjectAttributeRecord& a, const ObjectAttributeRecord& b) {
                     for (u32 i = 0; i < keys.ulCount && i < SORT_COLUMNS_ROWS; ++i) {
                       const int order = sortKey(a, keys.aulChosen[i]).compare(sortKey(b, keys.aulChosen[i]));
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
      std::string text = rowText(s.objects[i], c.aulChosen[col]);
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
  const std::string name = rowText(container, 0);
  setStatus(s, ok == 1 ? name + ": " + std::to_string(out.size()) + " objects" : name + " could not be listed");
}

}  // namespace objmgr
