// Process-wide numbers of the library: the registered clipboard format of
// the rows (library entry) and the registered drag message (editor start).
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

extern UINT g_aqClipboardFormat;
extern UINT g_aqDragMessage;

// The editor of the block's MmApiInfo, or 0.
inline MmSequenceEditor* aqEditorOf(const MmApiInfo* info) { return info ? info->pSequenceEditor : nullptr; }
inline MmSequenceEditor* aqEditorOf(const GuiParms* g) { return g ? aqEditorOf(g->pMmApiInfo) : nullptr; }
