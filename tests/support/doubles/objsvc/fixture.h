// The objects the object-services double answers from, set up by a test.
#pragma once
#include <stdint.h>

#include <map>
#include <string>
#include <vector>

#include "qrvn/object_attributes.h"

namespace dbl {

struct FixtureObject {
  ObjectAttributeRecord record;
  std::string parentId;                   // empty: the root
  std::vector<uint8_t> criteria;          // attribute 1903 as stored
  std::vector<std::string> members;       // attribute 5 of a key
  std::vector<std::string> sequence;      // attribute 1901 of a sequence
  std::map<uint16_t, uint16_t> refusals;  // attributes answered with a code
  std::map<uint16_t, std::string> texts;  // other attributes set
};

// Objects in the order they were added.
std::vector<FixtureObject>& fixtureObjects();
FixtureObject* findObject(const char* pszId);
const FixtureObject* rootObject();
// The children of a container, in order; with the flag, all below it.
std::vector<const FixtureObject*> objectsBelow(const std::string& containerId, bool allLevels);

}  // namespace dbl

// Exports of the double for its fixture:
//   odReset()                             no objects (the log stays)
//   odAddObject(record, parent id)        an object; without a parent the root
//   odSetCriteria(id, bytes, length)      its stored attribute 1903
//   odAddKeyMember(key id, member id)     a member of a key (attribute 5)
//   odOverstateCounts(extra)              value counts that lists deliver are
//                                         told that much too high (0: as they are)
//   odAddSequenceMember(id, member id)    a member of a sequence (attribute 1901)
//   odRefuseAttribute(id, attribute, rc)  every read of the object's attribute
//                                         answers rc (0: answered again)
extern "C" {
void odReset(void);
void odAddObject(const ObjectAttributeRecord* pRecord, const char* pszParentId);
void odSetCriteria(const char* pszId, const void* pBytes, uint32_t ulLength);
void odAddKeyMember(const char* pszKeyId, const char* pszMemberId);
void odOverstateCounts(uint32_t ulExtra);
void odAddSequenceMember(const char* pszSequenceId, const char* pszMemberId);
void odRefuseAttribute(const char* pszId, uint16_t usAttrId, uint16_t usRc);
}

namespace dbl {
// The count a list delivers, as the test wants it told.
uint32_t toldCount(uint32_t count);
}  // namespace dbl
