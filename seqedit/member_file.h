// The sequence's member-info file beside its data file: its name, opening
// it locked for this editor, reading its image and walking its records.
#pragma once
#include <stddef.h>

#include <qrvn/mm_records.h>
#include <qrvn/seq_records.h>

// Codes of the editor's reading steps. AQ_EDITOR_GONE: the editor ended
// while a box of its start was up (the host closed it), and its state with
// it.
enum AqReadCodes : u16 {
  AQ_READ_OK = 0,
  AQ_READ_FAILED = 2,
  AQ_READ_NO_MEMORY = 3,
  AQ_READ_IN_USE = 4,
  AQ_EDITOR_GONE = 5,
};

// The data path with its last character replaced by 'U'; false when the
// path is empty, the name does not fit, or it would name the data file
// itself.
bool aqMemberFileName(const char* pszDataPath, char* pszName, size_t size);

// Opens (or makes) the file and reads it and the server's member list into
// the editor of the MmApiInfo.
extern "C" u16 aqReadSeqMembersInfo(MmApiInfo* pMmApiInfo);

// The records of a file image as read or written (its header is checked
// when it is read): count, and the record at an index.
u32 aqImageCount(const u8* pImage);
// The bytes of the image that its header and records take (0 for none).
size_t aqImageSize(const u8* pImage);
const MemberInfoRecord* aqImageRecord(const u8* pImage, u32 index);
// True when the image holds a record of the member.
bool aqImageHolds(const u8* pImage, const char* pszMemberId);
