// Records of the sequence editor services (QRVNAQW): the editor's state, the
// record behind each list-view row with its fixed text block, the
// member-info file, the sequence clipboard format and the presentation
// space's member-window block.
#pragma once
#include <windows.h>

#include "layout.h"

#pragma pack(push, 1)

// One editor's state, hung on MmApiInfo.pSequenceEditor.
struct MmSequenceEditor {
  HWND hwndEditor;
  HWND hwndPalette;       // 0 while the tool palette is hidden
  HWND hwndOwner;
  HWND hwndListView;      // control 2193 of the editor
  HWND hwndPresSpace;     // 0 while the presentation space is closed
  HMENU hMenu;
  HWND hwndMemberInfo;    // 0 while the member-info dialog is closed
  u32 ulModified;
  int iMemberFile;        // descriptor of the open member-info file; 0 none
  u8* pFileImage;         // the file's contents as last read or written
  char* pServerMembers;   // the server's member list as last read
  u32 ulSavedSinceOpened;
};

// The texts of one row, fixed slots (copied whole into the clipboard).
struct SeqTextBlock {
  char szName[51];
  char szType[9];
  char szStartRef[13];
  char szDuration[8];
  char szPosition[9];
  char szSize[9];
  char szContainer[51];
  char szDescription[51];
  char szChanged[17];
  char szMemberId[21];
  char szTypeText[13];
  char szCreated[13];
};

// The record of a row (its list-view item data); the pointers lead into
// its text block, which starts at pszName.
struct SequenceRecord {
  u32 ulNumber;
  char* pszName;
  char* pszType;
  char* pszStartRef;
  char* pszDuration;
  char* pszPosition;
  char* pszSize;
  char* pszContainer;
  char* pszDescription;
  char* pszChanged;
  char* pszMemberId;
  char* pszTypeText;
  char* pszCreated;
};

// The member-info file: a header, then one record per row in list order
// (little-endian).
struct MemberInfoHeader {
  u32 ulHeaderSize;
  u32 ulCount;
  u32 ulRecordSize;
};

enum { QRVN_MIF_NO_POSITION = 200 };

struct MemberInfoRecord {
  char szMemberId[21];
  u32 ulNumber;
  i32 lStartRef;      // row number: negative suffix "end", positive "start", 0 none
  u32 ulDurationMs;   // 0 none
  u8 ucY;             // percent
  u8 ucX;             // percent; 200 none (y is 200 too)
  u8 ucHeight;        // percent
  u8 ucWidth;         // percent; 0 no size
  u8 abZero[4];
};

// One record of the sequence clipboard format; the block is a u32 count
// followed by the records.
struct SeqClipboardRecord {
  u32 ulNumber;
  SeqTextBlock text;
};

// The placement of one member window of the presentation space.
struct PresSpaceObject {
  i32 lX;
  i32 lY;
  i32 lWidth;
  i32 lHeight;
  SequenceRecord* pRecord;
};

#pragma pack(pop)

QRVN_LAYOUT_P(MmSequenceEditor, 48, 9);
QRVN_AT_P(MmSequenceEditor, hwndPalette, 4, 1);
QRVN_AT_P(MmSequenceEditor, hwndOwner, 8, 2);
QRVN_AT_P(MmSequenceEditor, hwndListView, 12, 3);
QRVN_AT_P(MmSequenceEditor, hwndPresSpace, 16, 4);
QRVN_AT_P(MmSequenceEditor, hMenu, 20, 5);
QRVN_AT_P(MmSequenceEditor, hwndMemberInfo, 24, 6);
QRVN_AT_P(MmSequenceEditor, ulModified, 28, 7);
QRVN_AT_P(MmSequenceEditor, iMemberFile, 32, 7);
QRVN_AT_P(MmSequenceEditor, pFileImage, 36, 7);
QRVN_AT_P(MmSequenceEditor, pServerMembers, 40, 8);
QRVN_AT_P(MmSequenceEditor, ulSavedSinceOpened, 44, 9);

QRVN_LAYOUT(SeqTextBlock, 265);
QRVN_AT(SeqTextBlock, szType, 51);
QRVN_AT(SeqTextBlock, szStartRef, 60);
QRVN_AT(SeqTextBlock, szDuration, 73);
QRVN_AT(SeqTextBlock, szPosition, 81);
QRVN_AT(SeqTextBlock, szSize, 90);
QRVN_AT(SeqTextBlock, szContainer, 99);
QRVN_AT(SeqTextBlock, szDescription, 150);
QRVN_AT(SeqTextBlock, szChanged, 201);
QRVN_AT(SeqTextBlock, szMemberId, 218);
QRVN_AT(SeqTextBlock, szTypeText, 239);
QRVN_AT(SeqTextBlock, szCreated, 252);

QRVN_LAYOUT_P(SequenceRecord, 52, 12);
QRVN_AT(SequenceRecord, pszName, 4);
QRVN_AT_P(SequenceRecord, pszCreated, 48, 11);

QRVN_LAYOUT(MemberInfoHeader, 12);
QRVN_AT(MemberInfoHeader, ulCount, 4);
QRVN_AT(MemberInfoHeader, ulRecordSize, 8);

QRVN_LAYOUT(MemberInfoRecord, 41);
QRVN_AT(MemberInfoRecord, ulNumber, 21);
QRVN_AT(MemberInfoRecord, lStartRef, 25);
QRVN_AT(MemberInfoRecord, ulDurationMs, 29);
QRVN_AT(MemberInfoRecord, ucY, 33);
QRVN_AT(MemberInfoRecord, ucX, 34);
QRVN_AT(MemberInfoRecord, ucHeight, 35);
QRVN_AT(MemberInfoRecord, ucWidth, 36);
QRVN_AT(MemberInfoRecord, abZero, 37);

QRVN_LAYOUT(SeqClipboardRecord, 269);
QRVN_AT(SeqClipboardRecord, text, 4);

QRVN_LAYOUT_P(PresSpaceObject, 20, 1);
QRVN_AT(PresSpaceObject, pRecord, 16);

// Menu items and controls of the sequence editor and its tool palette.
enum SeqEditorIds {
  QRVN_SEQ_LIST_VIEW = 2193,
  QRVN_SEQ_MENU_SAVE = 2194,
  QRVN_SEQ_MENU_EXIT = 2195,
  QRVN_SEQ_MENU_CUT = 2197,
  QRVN_SEQ_MENU_COPY = 2198,
  QRVN_SEQ_MENU_PASTE = 2199,
  QRVN_SEQ_MENU_DELETE = 2201,
  QRVN_SEQ_MENU_SORT = 2203,
  QRVN_SEQ_MENU_POSITION_SIZE = 2204,
  QRVN_SEQ_MENU_RENUMBER = 2205,
  QRVN_SEQ_MENU_TOOL_PALETTE = 2207,
  QRVN_SEQ_MENU_MEMBER_INFO = 2208,
  QRVN_SEQ_PALETTE_CUT = 2218,
  QRVN_SEQ_PALETTE_DELETE = 2219,
  QRVN_SEQ_PALETTE_COPY = 2220,
  QRVN_SEQ_PALETTE_PASTE = 2221,
};

// The record edit dialog (template 100 of QRVNAPW).
enum SeqRecordEditIds {
  QRVN_SEQ_EDIT_TEMPLATE = 100,
  QRVN_SEQ_EDIT_LABEL_START = 101,
  QRVN_SEQ_EDIT_LABEL_DURATION = 102,
  QRVN_SEQ_EDIT_LABEL_POSITION = 103,
  QRVN_SEQ_EDIT_LABEL_SIZE = 104,
  QRVN_SEQ_EDIT_START = 3000,
  QRVN_SEQ_EDIT_DURATION = 3001,
  QRVN_SEQ_EDIT_POSITION = 3002,
  QRVN_SEQ_EDIT_SIZE = 3003,
};

// List-view columns of the editor.
enum SeqColumns {
  QRVN_SEQ_COL_NUMBER = 0,
  QRVN_SEQ_COL_NAME = 1,
  QRVN_SEQ_COL_TYPE = 2,
  QRVN_SEQ_COL_START = 3,
  QRVN_SEQ_COL_DURATION = 4,
  QRVN_SEQ_COL_POSITION = 5,
  QRVN_SEQ_COL_SIZE = 6,
};
