// A sequence's member-info file as the host prepares it before the editor
// opens the sequence: the header, then one record per member.
#pragma once
#include <qrvn/seq_records.h>

#include <string>
#include <vector>

namespace mmhost {

// "ID:NUMBER:START[:MS[:X,Y[:W,H]]]": the member's id, its number, the
// start reference (negative: after the end of that row, positive: with
// its start, 0: none), the duration in milliseconds, position and size in
// percent ("-" or nothing: none).
bool parseMemberRecord(const std::string& text, MemberInfoRecord* record);
size_t memberFileSize(size_t records);
bool writeMemberFile(const std::string& path, const std::vector<MemberInfoRecord>& records);

}  // namespace mmhost
