// What the host shows of an object record: the texts of the twelve rows its
// details view can show and sort by, the order in which names are sorted,
// and a container's name as a candidate list shows it at its level of the
// tree.
#pragma once
#include <map>
#include <string>

#include "qrvn/layout.h"
#include "qrvn/object_attributes.h"
#include "qrvn/qrvnmdw.h"

namespace objmgr {

// The labels of the twelve rows, in row order. Rows 3 and 5 (the changed
// and created date alone) are rows that the sort and columns dialogs never
// offer; rows 4 and 6, which they offer, show the date with its time.
extern const char* const kRowLabels[SORT_COLUMNS_ROWS];

// The names of the objects that shadows stand for, by the shadow target's
// id; a shadow whose target is not in it is shown by its type's name.
using TargetNames = std::map<std::string, std::string>;

// A record's text of a row. A shadow without a name of its own is named
// for the object it stands for.
std::string rowText(const ObjectAttributeRecord& r, u32 row, const TargetNames& targets);
// The id of the object that the record stands for, when it is a shadow
// without a name of its own; else empty.
std::string unnamedShadowTarget(const ObjectAttributeRecord& r);

// How two records compare by a row: below 0, 0 or above 0. Texts compare
// as a user reads them: without regard to case, and a run of digits by the
// number it writes, so that "clip 2" comes before "clip 10"; the dates by
// their whole date and time.
int compareByRow(const ObjectAttributeRecord& a, const ObjectAttributeRecord& b, u32 row, const TargetNames& targets);
int compareAsRead(const std::string& a, const std::string& b);

// A container's name as a candidate list shows it: set in by its level
// below the root, within the record's name field (a long name keeps its
// whole text and gives up some of its setting-in).
std::string nameAtLevel(const char* name, int level);

}  // namespace objmgr
