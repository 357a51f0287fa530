// The rows of the editor's list view and the record behind each: making a
// row from the member-info file, a drop or the clipboard, the kind texts,
// the comparison used for sorting and the dependency test of cut and
// delete.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

struct SeqDate {
  u8 ucDay;
  u8 ucMonth;
  u16 usYear;
};
struct SeqTime {
  u8 ucHours;
  u8 ucMinutes;
  u8 ucSeconds;
  u8 ucHundredths;
};

// Whether a member's type code names an audio object.
bool aqIsAudioType(const char* pszType);

extern "C" {
SequenceRecord* aqGetRowRecord(HWND hwndList, int iRow);
void aqSetRowRecord(HWND hwndList, SequenceRecord* pRecord, int iRow);
// Column 0 with update flag 0 inserts a row at the index; otherwise the
// column's text is set. A column narrower than its text is widened.
void aqSetColumnText(const char* pszText, HWND hwndList, int iRow, int iColumn, int fUpdate);
// Allocates the record's text block and points its texts at their slots:
// 265, or -1 (message 6096 shown).
int aqInitObjDataBlock(SequenceRecord* pRecord);
void aqAddRecord(GuiParms* pGuiParms, u32 ulModified, const char* pszMemberId, const char* pszName,
                 const char* pszDescription, const char* pszType, const char* pszCreated, const char* pszChanged,
                 u32 ulNumber, const char* pszStart, const char* pszDuration, const char* pszPosition,
                 const char* pszSize, const char* pszContainer);
void aqAddDropRecord(MmApiInfo* pMmApiInfo, HWND hwndEditor, u32 ulModified, const char* pszMemberId,
                     const char* pszName, const char* pszDescription, const char* pszType, const char* pszCreated,
                     const char* pszChanged, u32 ulIgnored, const char* pszStart, const char* pszDuration,
                     const char* pszPosition, const char* pszSize, const char* pszContainer);
void aqAddPasteRecord(SequenceRecord* pRecord, int iRow, HWND hwndList, int fUpdate);
int aqCheckDependencies(SequenceRecord* pRecord, GuiParms* pGuiParms);
int aqRecordComparison(SequenceRecord* pFirst, SequenceRecord* pSecond, void* pIgnored);
void aqRemoveWhiteSpace(char* pszTarget, const char* pszSource);
void aqStrDateTime2CtrDateTime(const char* pszDateTime, SeqDate* pDate, SeqTime* pTime);
}

// A new zero-filled record with its text block; 0 when there is no memory
// (message 6096 shown).
SequenceRecord* aqNewRecord();
// Frees the record and its text block.
void aqFreeRecord(SequenceRecord* pRecord);
// Removes the editor's selected rows, each time the first one, at most
// ulMost, with their records; a row that the list does not give up ends
// the removal. The rows removed.
u32 aqRemoveSelectedRows(MmSequenceEditor* ed, u32 ulMost);
int aqRowCount(HWND hwndList);
// The highest member number of the rows, 0 for none.
u32 aqHighestNumber(HWND hwndList);
// The row whose member number is this, or -1.
int aqFindNumber(HWND hwndList, u32 ulNumber);
// The kind text of a type code (empty when the code matches no kind).
void aqTypeText(const char* pszType, char* pszText, size_t size);
// The first selected row at or after iFrom, or -1.
int aqNextSelected(HWND hwndList, int iAfter = -1);
