// Return codes that the object server answers with, and its function ids.
#pragma once
#include <cstdint>

namespace objects {

enum ServerCode : uint16_t {
  kOk = 0,
  kNotImplemented = 1,
  kMalformedRequest = 0x614,     // missing or wrongly sized item, broken stream
  kNotAuthorised = 0x860A,
  kInvalidObjectType = 0x860E,
  kInvalidObjectName = 0x860F,
  kTargetFileExists = 0x60F,     // a data file is in the way and may not be replaced
  kFileNotFound = 0x60D,
  kNameExists = 0x8615,          // comes with the id of the object in the way
  kObjectNotFound = 0x8616,
  kInvalidAttribute = 0x8618,
  kKeyObject = 0x8619,           // a key object has no data file of its own
  kInvalidAction = 0x861A,
  kNoDataFile = 0x8622,          // objects of this type hold no data file
  kNoAuthorizationList = 0x8624,
  kBufferTooSmall = 0x8633,      // nothing of the value fitted
  kMoreData = 0x8634,            // some of the values fitted
  kFileDenied = 0x8635,          // the repository file may not be removed
  kInBaseContainer = 0x863F,
  kNoRepositoryFile = 0x8640,     // the object has no container above it
  kHasDependants = 0x8642,       // comes with the dependency word
  kContainerNotEmpty = 0x8643,   // comes with the number of objects held
  kInvalidThumbnailLength = 0x8645,
  kFileFailed = 0x864B,          // the repository file could not be removed
  kInvalidAuthority = 0x8650,
  kInvalidCriteria = 0x865D,
  kInvalidChildFlag = 0x8661,
};

enum FunctionId : uint32_t {
  kCreateObject = 1,
  kRetrieveAttribute = 2,
  kSetAttribute = 3,
  kQueryByAttribute = 4,
  kDeleteObject = 5,
  kRetrieveOwner = 6,
  kSetOwner = 7,
  kRetrieveUserAuthority = 8,
  kSetThumbnail = 9,
  kRetrieveThumbnail = 10,
  kCopyObject = 12,
  kMoveObject = 13,
  kServerDateTime = 14,
  kKeyObjectMembers = 15,
  kQueryDevices = 16,
  kSetAuthority = 17,
  kRetrieveAuthorities = 18,
  kQueryByCriteria = 19,
  kOpticalData = 20,
};

}  // namespace objects
