// The records that travel on a PC's data queue: a 128-byte header, numbers
// big-endian, texts in the server's characters, then the data. A message
// longer than one record travels as several, each carrying the total, its
// own data length and the bytes still to come.
#pragma once
#include <cstdint>
#include <string>

enum { RECORD_HEADER_SIZE = 128 };

extern const char* const ENTRY_REQUEST;  // "KDX/JRV000"
extern const char* const ENTRY_RETURN;   // "KDX/JRV001"
extern const char* const ENTRY_ERROR;    // "KDX/JRV002"

struct RecordHeader {
  std::string entryType;     // PC characters
  std::string pgmName;       // requests only: up to the first blank, PC characters
  uint32_t functionId = 0;   // requests only
  uint32_t returnCode = 0;   // returns only
  uint32_t dataVersion = 0, totalData = 0, dataLength = 0, bytesLeft = 0;
  bool isRequest() const { return entryType == ENTRY_REQUEST; }
};

// Reads the header of a record; false when the record is shorter than a
// header or its type is none of the three.
bool parseRecordHeader(const std::string& record, RecordHeader& h);
// A 128-byte header. For a request pgmName is blank-padded to 21.
std::string makeRecordHeader(const RecordHeader& h);

// A key: prefix letter and an 11-character request id, in server characters.
std::string makeKey(char prefix, const std::string& requestIdPc);
