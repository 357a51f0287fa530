// The rows of the member-info file whose members the server still lists.
#pragma once
#include <vector>

#include "server_members.h"

// One row per file record whose member is in the list; the others are left
// out (message 6174 once, editor marked modified) and the rows that started
// after them take over their references. 0, AQ_READ_NO_MEMORY, or
// AQ_EDITOR_GONE when the editor ended while a box was up.
u16 aqFillContainer(GuiParms* pGuiParms, MmSequenceEditor* ed, const std::vector<AqMemberEntry>& members);
