// The double's objects.
#include "fixture.h"

#include <string.h>

namespace dbl {

std::vector<FixtureObject>& fixtureObjects() {
  static std::vector<FixtureObject> objects;
  return objects;
}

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

}  // namespace dbl

namespace {
uint32_t g_overstated = 0;
}  // namespace

uint32_t dbl::toldCount(uint32_t count) { return count + g_overstated; }

extern "C" void odReset(void) {
  dbl::fixtureObjects().clear();
  g_overstated = 0;
}

extern "C" void odOverstateCounts(uint32_t ulExtra) { g_overstated = ulExtra; }

extern "C" void odAddObject(const ObjectAttributeRecord* pRecord, const char* pszParentId) {
  dbl::FixtureObject o = {};
  o.record = *pRecord;
  o.parentId = pszParentId ? pszParentId : "";
  dbl::fixtureObjects().push_back(o);
}

extern "C" void odSetCriteria(const char* pszId, const void* pBytes, uint32_t ulLength) {
  if (dbl::FixtureObject* o = dbl::findObject(pszId)) {
    const auto* p = static_cast<const uint8_t*>(pBytes);
    o->criteria.assign(p, p + ulLength);
  }
}

extern "C" void odAddKeyMember(const char* pszKeyId, const char* pszMemberId) {
  if (dbl::FixtureObject* o = dbl::findObject(pszKeyId)) o->members.push_back(pszMemberId);
}

extern "C" void odAddSequenceMember(const char* pszSequenceId, const char* pszMemberId) {
  if (dbl::FixtureObject* o = dbl::findObject(pszSequenceId)) o->sequence.push_back(pszMemberId);
}

extern "C" void odRefuseAttribute(const char* pszId, uint16_t usAttrId, uint16_t usRc) {
  dbl::FixtureObject* o = dbl::findObject(pszId);
  if (!o) return;
  if (usRc)
    o->refusals[usAttrId] = usRc;
  else
    o->refusals.erase(usAttrId);
}
