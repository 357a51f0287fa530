// The double's objects.
#include "fixture.h"

#include <stdio.h>
#include <string.h>

namespace dbl {

// Objects stay in the order they were added. Adding or removing one can move the others, so
// pointers from the lookups below hold only until the list changes.
std::vector<FixtureObject>& fixtureObjects() {
  static std::vector<FixtureObject> objects;
  return objects;
}

// Compares at most the field's size, so an id that fills the field without a terminator still
// matches. With duplicate ids the first one added is found.
FixtureObject* findObject(const char* pszId) {
  if (!pszId) return nullptr;
  for (FixtureObject& o : fixtureObjects())
    if (strncmp(o.record.szObjectId, pszId, sizeof o.record.szObjectId) == 0) return &o;
  return nullptr;
}

const FixtureObject* rootObject() {
  for (const FixtureObject& o : fixtureObjects())
    if (o.parentId.empty()) return &o;
  return nullptr;
}

// Climbs from each object through its parents until the container turns up. With A in R and B in
// A, asking for R at all levels finds A and B; without allLevels it finds only A, as the climb
// stops after one step.
std::vector<const FixtureObject*> objectsBelow(const std::string& containerId, bool allLevels) {
  std::vector<const FixtureObject*> found;
  for (const FixtureObject& o : fixtureObjects()) {
    if (o.parentId.empty()) continue;
    for (const FixtureObject* p = &o; p && !p->parentId.empty(); p = findObject(p->parentId.c_str())) {
      if (p->parentId == containerId) {
        found.push_back(&o);
        break;
      }
      if (!allLevels) break;
    }
  }
  return found;
}

std::vector<ResolvedFileEntry>& foundFiles() {
  static std::vector<ResolvedFileEntry> files;
  return files;
}

std::vector<FixtureDevice>& fixtureDevices() {
  static std::vector<FixtureDevice> devices;
  return devices;
}

std::vector<uint8_t>& storedThumbnail() {
  static std::vector<uint8_t> bytes;
  return bytes;
}

FixtureObject* findByName(const std::string& containerId, const char* pszName) {
  // An empty name matches nothing, so unnamed objects aren't found by it.
  if (!pszName || !pszName[0]) return nullptr;
  for (FixtureObject& o : fixtureObjects())
    if (o.parentId == containerId && strncmp(o.record.szName, pszName, sizeof o.record.szName) == 0) return &o;
  return nullptr;
}

// Removes just the first match. Objects inside it stay in the list and keep its id as their
// parent.
void removeObject(const char* pszId) {
  std::vector<FixtureObject>& objects = fixtureObjects();
  for (auto it = objects.begin(); it != objects.end(); ++it)
    if (strncmp(it->record.szObjectId, pszId, sizeof it->record.szObjectId) == 0) {
      objects.erase(it);
      return;
    }
}

}  // namespace dbl

namespace {
uint32_t g_overstated = 0;
uint32_t g_made = 0;
}  // namespace

std::string dbl::newObjectId(const char* pszPrefix) {
  char id[32];
  // Pads the number with zeros to 20 characters in all: a prefix of three characters gives a width
  // of 17, so the first id after odReset() ends in sixteen zeros and a 1.
  snprintf(id, sizeof id, "%s%0*lu", pszPrefix, static_cast<int>(20 - strlen(pszPrefix)),
           static_cast<unsigned long>(++g_made));
  return id;
}

extern "C" void odSetDependants(const char* pszId, uint32_t ulBits) {
  if (dbl::FixtureObject* o = dbl::findObject(pszId)) o->dependants = ulBits;
}

// Adds the excess set by odOverstateCounts(): a count of 3 with an excess of 2 is told as 5.
uint32_t dbl::toldCount(uint32_t count) { return count + g_overstated; }

extern "C" void odReset(void) {
  dbl::fixtureObjects().clear();
  dbl::foundFiles().clear();
  dbl::storedThumbnail().clear();
  dbl::fixtureDevices().clear();
  g_overstated = 0;
  // Restarting the numbers repeats earlier ids, which works because the objects that carried them
  // are cleared above.
  g_made = 0;
}

extern "C" void odOverstateCounts(uint32_t ulExtra) { g_overstated = ulExtra; }

extern "C" void odAddObject(const ObjectAttributeRecord* pRecord, const char* pszParentId) {
  dbl::FixtureObject o = {};
  o.record = *pRecord;
  // A null parent becomes the empty string, which rootObject() and objectsBelow() take as the mark
  // of a root.
  o.parentId = pszParentId ? pszParentId : "";
  dbl::fixtureObjects().push_back(o);
}

extern "C" void odSetCriteria(const char* pszId, const void* pBytes, uint32_t ulLength) {
  // An id that isn't held is ignored without a sign, as in the other setters that look up an
  // object.
  if (dbl::FixtureObject* o = dbl::findObject(pszId)) {
    const auto* p = static_cast<const uint8_t*>(pBytes);
    o->criteria.assign(p, p + ulLength);
  }
}

extern "C" void odAddKeyMember(const char* pszKeyId, const char* pszMemberId) {
  if (dbl::FixtureObject* o = dbl::findObject(pszKeyId)) o->members.push_back(pszMemberId);
}

extern "C" void odSetFoundFiles(const ResolvedFileEntry* pEntries, uint32_t ulCount) {
  dbl::foundFiles().assign(pEntries, pEntries + ulCount);
}

extern "C" void odAddValue(const char* pszId, uint16_t usAttribute, const char* pszValue) {
  if (dbl::FixtureObject* o = dbl::findObject(pszId)) o->values[usAttribute].push_back(pszValue);
}

extern "C" void odSetThumbnail(const void* pBytes, uint32_t ulLength) {
  const auto* p = static_cast<const uint8_t*>(pBytes);
  dbl::storedThumbnail().assign(p, p + ulLength);
}

extern "C" void odAddDevice(const char* pszName, uint32_t ulType, char chFlag) {
  dbl::fixtureDevices().push_back({pszName, ulType, chFlag});
}

extern "C" void odAddSequenceMember(const char* pszSequenceId, const char* pszMemberId) {
  if (dbl::FixtureObject* o = dbl::findObject(pszSequenceId)) o->sequence.push_back(pszMemberId);
}

extern "C" void odRefuseAttribute(const char* pszId, uint16_t usAttrId, uint16_t usRc) {
  dbl::FixtureObject* o = dbl::findObject(pszId);
  if (!o) return;
  // Code 0 takes the refusal away instead of storing it.
  if (usRc)
    o->refusals[usAttrId] = usRc;
  else
    o->refusals.erase(usAttrId);
}

extern "C" void odSetAuthorities(const char* pszId, const char* pszOwner, const char* pszAuthList) {
  dbl::FixtureObject* o = dbl::findObject(pszId);
  if (!o) return;
  o->owner = pszOwner ? pszOwner : "";
  o->authList = pszAuthList ? pszAuthList : "";
  // Setting the owner drops the earlier entries, so odAddAuthority() must come after this call.
  o->authorities.clear();
}

extern "C" void odAddAuthority(const char* pszId, const char* pszUser, uint16_t usCode) {
  if (dbl::FixtureObject* o = dbl::findObject(pszId)) o->authorities.emplace_back(pszUser, usCode);
}

extern "C" uint32_t odLocate(const char* pszId, char* pszParentId, uint32_t* pulMadeOn) {
  const dbl::FixtureObject* o = dbl::findObject(pszId);
  if (!o) return 0;
  if (pszParentId) {
    // The caller's buffer must hold 21 bytes: up to 20 characters of the id and the terminator
    // that the clearing leaves.
    memset(pszParentId, 0, 21);
    memcpy(pszParentId, o->parentId.c_str(), o->parentId.size() < 20 ? o->parentId.size() : 20);
  }
  if (pulMadeOn) *pulMadeOn = o->madeOn;
  return 1;
}
