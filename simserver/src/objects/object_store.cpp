/*
 * Keeps the server's objects in a vector of owned pointers and finds them by scanning it, so lists
 * come back in the order objects were added. One table ties authority codes to their words and
 * permission bits; authorityOf settles a user's code for an object, and the header's bitsOf turns
 * that into the bits handlers test. Nothing here locks: the mutex is held by the request entry for
 * a whole request. Pointers handed out survive later additions but dangle once their object is
 * removed.
 */
#include "objects/object_store.h"

#include <algorithm>
#include <cstdio>

namespace objects {
namespace {

struct AuthorityRow {
  uint16_t code;
  const char* word;
  uint32_t bits;
};

// kAuthorityNone has no row, so it yields no word and no bits. *CHANGE adds up to 0x79, which is
// *ALL (0x7F) without management and existence. *AUTL carries no bits itself because authorityOf
// replaces it with an entry of the list.
constexpr AuthorityRow kAuthorityRows[] = {
    {kAuthorityAll, "*ALL", 0x7F},
    {kAuthorityChange, "*CHANGE", kBitOperational | kBitRead | kBitAdd | kBitUpdate | kBitDelete},
    {kAuthorityUse, "*USE", kBitOperational | kBitRead},
    {kAuthorityExclude, "*EXCLUDE", 0},
    {kAuthorityUserDefined, "USER DEF", kBitOperational | kBitRead},
    {kAuthorityList, "*AUTL", 0},
};

// value() returns a reference, so its "not set" answer needs a string that outlives the call.
const std::string kEmpty;
const char* const kPublic = "*PUBLIC";

// The first entry for a user wins; a later duplicate has no effect.
uint16_t entryFor(const AuthorityEntries& entries, const std::string& user, uint16_t fallback) {
  for (const auto& e : entries)
    if (e.first == user) return e.second;
  return fallback;
}

}  // namespace

std::optional<std::string> authorityWord(uint16_t code) {
  for (const AuthorityRow& r : kAuthorityRows)
    if (r.code == code) return std::string(r.word);
  return std::nullopt;
}

std::optional<uint16_t> authorityFromWord(const std::string& word) {
  for (const AuthorityRow& r : kAuthorityRows)
    if (word == r.word) return r.code;
  return std::nullopt;
}

uint32_t authorityBits(uint16_t code) {
  for (const AuthorityRow& r : kAuthorityRows)
    if (r.code == code) return r.bits;
  return 0;
}

// Takes the type without padding: "UGC" is known, "UGC" padded to 8 characters is not. The
// predicates below compare the padded form instead.
bool isKnownObjectType(const std::string& type) {
  static const char* const kTypes[] = {"UD", "UGC", "UGR", "UK", "UMD", "UMDA", "UMDG",
                                       "UMDI", "UMDS", "UMDT", "UMDV", "UMS", "US"};
  return std::any_of(std::begin(kTypes), std::end(kTypes), [&](const char* t) { return type == t; });
}

bool ServerObject::isContainer() const { return type == "UGC     "; }
bool ServerObject::isShadow() const { return type == "US      "; }
bool ServerObject::isKey() const { return type == "UK      "; }
bool ServerObject::holdsData() const { return type.compare(0, 3, "UMD") == 0; }

const std::string& ServerObject::value(uint16_t attribute) const {
  auto it = values.find(attribute);
  return it == values.end() ? kEmpty : it->second;
}

ObjectStore::ObjectStore() : clock([] { return std::time(nullptr); }) {}

ServerObject* ObjectStore::find(const std::string& id) {
  for (auto& o : objects_)
    if (o->id == id) return o.get();
  return nullptr;
}

const ServerObject* ObjectStore::find(const std::string& id) const {
  return const_cast<ObjectStore*>(this)->find(id);
}

// The id is checked before the root is set, so a refused object leaves rootId_ as it was. Whether
// the parent exists is not checked here; the seed loader does that itself before adding.
bool ObjectStore::add(ServerObject object) {
  if (object.id.size() != kObjectIdLength || find(object.id)) return false;
  if (object.parentId.empty()) {
    if (!rootId_.empty()) return false;
    rootId_ = object.id;
  }
  objects_.push_back(std::make_unique<ServerObject>(std::move(object)));
  return true;
}

std::string ObjectStore::newId() {
  for (;;) {
    char id[32];
    // Four letters and 16 digits make the 20 characters add() demands, as in QOBJ0000000000000001.
    // The counter moves on even when an id is taken, so the loop steps past ids that are already
    // in the store.
    std::snprintf(id, sizeof id, "QOBJ%016llu", nextId_++);
    if (!find(id)) return id;
  }
}

void ObjectStore::remove(const std::string& id) {
  objects_.erase(std::remove_if(objects_.begin(), objects_.end(),
                                [&](const std::unique_ptr<ServerObject>& o) { return o->id == id; }),
                 objects_.end());
}

std::vector<ServerObject*> ObjectStore::children(const std::string& containerId) {
  std::vector<ServerObject*> out;
  // The root's parentId is empty, so without the second test an empty containerId would list the
  // root as a child.
  for (auto& o : objects_)
    if (o->parentId == containerId && !containerId.empty()) out.push_back(o.get());
  return out;
}

// The recursion ends only because parent links form a tree; whoever changes a parentId must not
// create a cycle.
std::vector<ServerObject*> ObjectStore::descendants(const std::string& containerId) {
  std::vector<ServerObject*> out;
  for (ServerObject* child : children(containerId)) {
    out.push_back(child);
    for (ServerObject* below : descendants(child->id)) out.push_back(below);
  }
  return out;
}

std::vector<ServerObject*> ObjectStore::all() {
  std::vector<ServerObject*> out;
  for (auto& o : objects_) out.push_back(o.get());
  return out;
}

// Shadows are passed over, so a shadow may share its name with another object in the container.
const ServerObject* ObjectStore::nameInContainer(const std::string& containerId, const std::string& name,
                                                 const std::string& exceptId) const {
  for (auto& o : objects_)
    if (o->parentId == containerId && o->id != exceptId && !o->isShadow() && o->name == name)
      return o.get();
  return nullptr;
}

// Climbs the parent links until the container turns up or the root is reached. An object does not
// count as inside itself.
bool ObjectStore::isInside(const std::string& id, const std::string& containerId) const {
  for (const ServerObject* o = find(id); o && !o->parentId.empty(); o = find(o->parentId))
    if (o->parentId == containerId) return true;
  return false;
}

// The owner has *ALL whatever the entries say. Otherwise the user's own entry beats *PUBLIC even
// when it grants less: *USE for the user and *ALL for *PUBLIC gives *USE. With neither entry the
// answer is *EXCLUDE.
uint16_t ObjectStore::authorityOf(const ServerObject& object, const std::string& user) const {
  if (user == object.owner) return kAuthorityAll;
  uint16_t code = entryFor(object.authorities, user, kAuthorityNone);
  if (code == kAuthorityNone) code = entryFor(object.authorities, kPublic, kAuthorityExclude);
  if (code != kAuthorityList) return code;
  // The object's authorization list decides: its entry for the user, else
  // its public entry.
  auto list = authorizationLists.find(object.authorizationList);
  if (list == authorizationLists.end()) return kAuthorityExclude;
  uint16_t listed = entryFor(list->second, user, kAuthorityNone);
  if (listed == kAuthorityNone) listed = entryFor(list->second, kPublic, kAuthorityExclude);
  // Lists are followed one level deep: an entry that itself says *AUTL counts as *EXCLUDE.
  return listed == kAuthorityList ? uint16_t(kAuthorityExclude) : listed;
}

// The time is UTC, and the closing "00" is fixed: 14:07:09 on 5 March 2024 becomes
// 2024030514070900.
std::string ObjectStore::timestamp() const {
  std::time_t now = clock();
  std::tm t{};
  gmtime_r(&now, &t);
  char text[64];
  std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d00", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace objects
