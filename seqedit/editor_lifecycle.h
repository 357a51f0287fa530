// The editor's start at WM_INITDIALOG, its save (File > Save) and its end
// (WM_CLOSE, File > Exit).
#pragma once
#include <qrvn/mm_records.h>

extern "C" {
void aqInitSeqEditor(GuiParms* pGuiParms);
// 1 saved, 0 not saved (the user was told why).
u32 aqFileSave(GuiParms* pGuiParms);
void aqTermSeqEditor(GuiParms* pGuiParms);
}
