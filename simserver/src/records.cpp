/*
 * Translates between RecordHeader and its 128-byte form. The entry type in the first ten bytes
 * decides the layout: a request carries program name and function id, a return or error carries a
 * code, and the same four numbers follow at a place that depends on the form.
 */
#include "records.h"

#include "bytes.h"
#include "server_chars.h"

const char* const ENTRY_REQUEST = "KDX/JRV000";
const char* const ENTRY_RETURN = "KDX/JRV001";
const char* const ENTRY_ERROR = "KDX/JRV002";

namespace {
// Offsets of the numbers in the two header forms.
enum { REQ_PGM = 10, REQ_PGM_WIDTH = 21, REQ_FUNCTION = 32, REQ_NUMBERS = 36 };
enum { RET_CODE = 12, RET_NUMBERS = 16 };
}  // namespace

bool parseRecordHeader(const std::string& record, RecordHeader& h) {
  if (record.size() < RECORD_HEADER_SIZE) return false;
  h = RecordHeader{};
  h.entryType = toPcChars(record.substr(0, 10));
  // Where the four numbers start: at 36 in a request, which puts bytesLeft at 48, and at 16
  // otherwise, which puts it at 28.
  size_t numbers;
  if (h.entryType == ENTRY_REQUEST) {
    std::string pgm = toPcChars(record.substr(REQ_PGM, REQ_PGM_WIDTH));
    // Without a blank, find gives npos and the full 21 characters are kept.
    h.pgmName = pgm.substr(0, pgm.find(' '));
    h.functionId = readBE32(record, REQ_FUNCTION);
    numbers = REQ_NUMBERS;
  } else if (h.entryType == ENTRY_RETURN || h.entryType == ENTRY_ERROR) {
    h.returnCode = readBE32(record, RET_CODE);
    numbers = RET_NUMBERS;
  } else {
    return false;
  }
  h.dataVersion = readBE32(record, numbers);
  h.totalData = readBE32(record, numbers + 4);
  h.dataLength = readBE32(record, numbers + 8);
  h.bytesLeft = readBE32(record, numbers + 12);
  return true;
}

std::string makeRecordHeader(const RecordHeader& h) {
  std::string r(RECORD_HEADER_SIZE, '\0');
  r.replace(0, 10, toServerChars(h.entryType.substr(0, 10)));
  size_t numbers;
  if (h.entryType == ENTRY_REQUEST) {
    std::string pgm = h.pgmName.substr(0, REQ_PGM_WIDTH);
    // The name must fill its field exactly, or replace would change the record's length and shift
    // the numbers behind it.
    pgm.resize(REQ_PGM_WIDTH, ' ');
    r.replace(REQ_PGM, REQ_PGM_WIDTH, toServerChars(pgm));
    putBE32(r, REQ_FUNCTION, h.functionId);
    numbers = REQ_NUMBERS;
  } else {
    putBE32(r, RET_CODE, h.returnCode);
    numbers = RET_NUMBERS;
  }
  putBE32(r, numbers, h.dataVersion);
  putBE32(r, numbers + 4, h.totalData);
  putBE32(r, numbers + 8, h.dataLength);
  putBE32(r, numbers + 12, h.bytesLeft);
  return r;
}

// A longer id is cut to 11 characters.
std::string makeKey(char prefix, const std::string& requestIdPc) {
  return toServerChars(std::string(1, prefix) + requestIdPc.substr(0, 11));
}
