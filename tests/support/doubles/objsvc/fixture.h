// The objects the object-services double answers from, set up by a test.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "qrvn/object_attributes.h"
#include "qrvn/object_files.h"

namespace dbl {

struct FixtureObject {
  ObjectAttributeRecord record;
  std::string parentId;                   // empty: the root
  std::vector<uint8_t> criteria;          // attribute 1903 as stored
  std::vector<std::string> members;       // attribute 5 of a key
  std::vector<std::string> sequence;      // attribute 1901 of a sequence
  std::map<uint16_t, uint16_t> refusals;  // attributes answered with a code
  std::map<uint16_t, std::string> texts;  // other attributes set
  std::map<uint16_t, std::vector<std::string>> values;  // attributes 2 and 10, 51 bytes each
  uint32_t dependants = 0;                // what refuses a deletion without force
  std::string owner = "QRVNUSER";         // what ooRtvObjectAuthority tells
  std::string authList;
  std::vector<std::pair<std::string, uint16_t>> authorities;  // user (or "*PUBLIC") and code
  uint32_t madeOn = 0;  // the conversation that made it; 0: the test added it
};

// Objects in the order they were added.
std::vector<FixtureObject>& fixtureObjects();
FixtureObject* findObject(const char* pszId);
const FixtureObject* rootObject();
// The places where obResolveFilename finds the data file, whatever it is
// asked for.
std::vector<ResolvedFileEntry>& foundFiles();
// The server's devices that ooQryDevices lists.
struct FixtureDevice {
  std::string name;
  uint32_t type;
  char flag;
};
std::vector<FixtureDevice>& fixtureDevices();
// What ogRtvThumbnail delivers (empty: no thumbnail).
std::vector<uint8_t>& storedThumbnail();
// The children of a container, in order; with the flag, all below it.
std::vector<const FixtureObject*> objectsBelow(const std::string& containerId, bool allLevels);
// The object of that name in the container, or null.
FixtureObject* findByName(const std::string& containerId, const char* pszName);
void removeObject(const char* pszId);
// A new object id: the prefix, then a number counted since odReset.
std::string newObjectId(const char* pszPrefix);

}  // namespace dbl

// Exports of the double for its fixture:
//   odReset()                             no objects (the log stays)
//   odAddObject(record, parent id)        an object; without a parent the root
//   odSetCriteria(id, bytes, length)      its stored attribute 1903
//   odAddKeyMember(key id, member id)     a member of a key (attribute 5)
//   odSetFoundFiles(entries, count)       what obResolveFilename finds
//   odAddValue(id, attribute, value)      one more value of attribute 2, 3 or 10
//   odSetThumbnail(bytes, length)         what ogRtvThumbnail delivers
//   odAddDevice(name, type, flag)         a device that ooQryDevices lists
//   odOverstateCounts(extra)              value counts that lists deliver are
//                                         told that much too high (0: as they are)
//   odAddSequenceMember(id, member id)    a member of a sequence (attribute 1901)
//   odRefuseAttribute(id, attribute, rc)  every read of the object's attribute
//                                         answers rc (0: answered again)
//   odSetDependants(id, bits)             a deletion without force is refused
//                                         with 0x8642 and these dependency bits
//   odSetAuthorities(id, owner, list)     the owner and authorization list that
//                                         ooRtvObjectAuthority tells, no entries
//   odAddAuthority(id, user, code)        one more entry of its authorities
//   odLocate(id, parent, made on)         1 when the double holds the object,
//                                         with its container's id (21 bytes)
//                                         and the conversation that made it
//                                         (0: the test added it); else 0
extern "C" {
void odReset(void);
void odAddObject(const ObjectAttributeRecord* pRecord, const char* pszParentId);
void odSetCriteria(const char* pszId, const void* pBytes, uint32_t ulLength);
void odAddKeyMember(const char* pszKeyId, const char* pszMemberId);
void odOverstateCounts(uint32_t ulExtra);
void odSetFoundFiles(const ResolvedFileEntry* pEntries, uint32_t ulCount);
void odAddValue(const char* pszId, uint16_t usAttribute, const char* pszValue);
void odSetThumbnail(const void* pBytes, uint32_t ulLength);
void odAddDevice(const char* pszName, uint32_t ulType, char chFlag);
void odAddSequenceMember(const char* pszSequenceId, const char* pszMemberId);
void odRefuseAttribute(const char* pszId, uint16_t usAttrId, uint16_t usRc);
void odSetDependants(const char* pszId, uint32_t ulBits);
void odSetAuthorities(const char* pszId, const char* pszOwner, const char* pszAuthList);
void odAddAuthority(const char* pszId, const char* pszUser, uint16_t usCode);
uint32_t odLocate(const char* pszId, char* pszParentId, uint32_t* pulMadeOn);
}

namespace dbl {
// The count a list delivers, as the test wants it told.
uint32_t toldCount(uint32_t count);
}  // namespace dbl
