// The save of an editor's rows, for File > Save and for the close's
// question: the server's member list first, then the member-info file. A
// failure is told in a box owned by the editor.
#pragma once
#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

// 1 saved, 0 not saved (the user was told why).
u32 aqSaveEditor(MmApiInfo* info, MmSequenceEditor* ed);
