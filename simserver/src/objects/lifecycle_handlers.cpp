// Functions 1 (create), 5 (delete), 12 (copy) and 13 (move).
#include <algorithm>

#include "objects/attribute_table.h"
#include "objects/handlers.h"

namespace objects {
namespace {

const char* const kPublic = "*PUBLIC";

// Dependency bits of a delete refused for confirmation.
enum DependencyBit : uint32_t { kShadowsReferTo = 0x1, kKeysHold = 0x2, kSequencesHold = 0x4 };

// An object without this list holds nothing.
bool holds(const ServerObject& o, uint16_t attribute, const std::string& id) {
  auto it = o.lists.find(attribute);
  return it != o.lists.end() && std::find(it->second.begin(), it->second.end(), id) != it->second.end();
}

// Scans the whole store and collects every kind of reference in one mask: a shadow and a key
// object pointing at the id give 0x1 | 0x2 = 0x3. The object itself is skipped, so a reference to
// itself does not block its deletion.
uint32_t dependantsOf(ObjectStore& store, const std::string& id) {
  uint32_t bits = 0;
  for (const ServerObject* o : store.all()) {
    if (o->id == id) continue;
    if (o->isShadow() && o->value(kAttrShadowTarget) == id) bits |= kShadowsReferTo;
    if (holds(*o, kAttrKeyMembers, id)) bits |= kKeysHold;
    if (holds(*o, kAttrSequenceMembers, id)) bits |= kSequencesHold;
  }
  return bits;
}

// Removes the object and everything below it, and every reference to them.
void removeWithContents(ObjectStore& store, const std::string& id) {
  // All ids are copied before the first removal, while the tree below the object can still be
  // walked. The parameter may refer to the id inside the object being removed, as it does when
  // deleteObject calls, so the code after the removals must use the copies in gone and not id.
  std::vector<std::string> gone{id};
  for (const ServerObject* below : store.descendants(id)) gone.push_back(below->id);
  for (const std::string& g : gone) store.remove(g);
  for (ServerObject* o : store.all()) {
    for (uint16_t attribute : {kAttrKeyMembers, kAttrSequenceMembers}) {
      auto it = o->lists.find(attribute);
      if (it == o->lists.end()) continue;
      auto& values = it->second;
      values.erase(std::remove_if(values.begin(), values.end(),
                                  [&](const std::string& v) {
                                    return std::find(gone.begin(), gone.end(), v) != gone.end();
                                  }),
                   values.end());
    }
    // A shadow whose target went away stays in the store and loses just its target value.
    if (std::find(gone.begin(), gone.end(), o->value(kAttrShadowTarget)) != gone.end())
      o->values.erase(kAttrShadowTarget);
  }
}

// The container an operation puts an object into: the item's id, or the
// fallback when the item is absent.
ServerObject* targetContainer(const Request& r, uint16_t itemId, const std::string& fallback, uint16_t& code) {
  // The fallback serves only an absent item. An item that is present but names no object fails, so
  // a mistyped container does not silently become the root or the old parent.
  ServerObject* target = r.in.has(itemId) ? objectOf(r, itemId, code) : r.store.find(fallback);
  if (!target || !target->isContainer()) {
    code = kObjectNotFound;
    return nullptr;
  }
  // Whoever calls this needs add authority on the container, also when it is the fallback.
  if (!(r.store.bitsOf(*target, r.user) & kBitAdd)) {
    code = kNotAuthorised;
    return nullptr;
  }
  return target;
}

// A new object's owner is the user, who holds *ALL; its public authority
// and authorization list come from its container.
void ownNewObject(ServerObject& o, const ServerObject& container, const std::string& user,
                  const ObjectStore& store) {
  o.owner = user;
  // copyTree passes in a full copy of the source, so the source's entries must go before the new
  // ones are added.
  o.authorities.clear();
  o.authorities.emplace_back(user, kAuthorityAll);
  // Used when the container has no *PUBLIC entry.
  uint16_t publicCode = kAuthorityUse;
  for (const auto& e : container.authorities)
    if (e.first == kPublic) publicCode = e.second;
  o.authorities.emplace_back(kPublic, publicCode);
  o.authorizationList = container.authorizationList;
  o.changed = store.timestamp();
  // Cut from the same timestamp as the change time, so the two agree on a new object.
  o.created = o.changed.substr(0, 12);
}

// The id of the object in the way sits in a different item per function: copy answers it in 510
// after a blank 500, move answers it in 500 itself.
ObjectReply nameTaken(const ServerObject& inTheWay, bool withBlankNewId) {
  StreamWriter out;
  if (withBlankNewId) {
    // No object was made: the new-id item carries a blank id.
    out.fixedText(500, "", kObjectIdLength).text(510, inTheWay.id);
  } else {
    out.text(500, inTheWay.id);
  }
  return withData(kNameExists, out);
}

// Copies one object with a new id, then calls itself for each child with the fresh copy as
// container. Children keep their names, and each level takes its public authority and
// authorization list from the copy above it. The references and child pointers are used after
// store.add, so the store must not relocate its objects when one is added.
std::string copyTree(ObjectStore& store, const ServerObject& source, const ServerObject& container,
                     const std::string& name, bool withData, const std::string& user) {
  ServerObject copy = source;
  copy.id = store.newId();
  copy.parentId = container.id;
  copy.name = name;
  ownNewObject(copy, container, user, store);
  // Without data the copy loses its three file paths and keeps its other values and lists.
  if (!withData)
    for (uint16_t attribute : {kAttrPcPath, kAttrRepositoryPath, kAttrRepositoryFile}) copy.values.erase(attribute);
  // Saved before the move below empties the local copy; it is needed to find the stored object and
  // to return.
  std::string id = copy.id;
  std::vector<ServerObject*> contents = store.children(source.id);
  store.add(std::move(copy));
  const ServerObject* made = store.find(id);
  for (const ServerObject* child : contents) copyTree(store, *child, *made, child->name, withData, user);
  return id;
}

// Accepts exactly one character, '0' or '1'; a missing item counts as malformed, with no default.
std::optional<char> flagOf(const Request& r, uint16_t itemId) {
  auto text = r.in.text(itemId);
  if (!text || text->size() != 1 || ((*text)[0] != '0' && (*text)[0] != '1')) return std::nullopt;
  return (*text)[0];
}

}  // namespace

ObjectReply createObject(const Request& r) {
  auto typeText = r.in.text(100);
  if (!typeText || typeText->size() > kTypeLength) return codeOnly(kInvalidObjectType);
  std::string type = trimmed(*typeText);
  if (!isKnownObjectType(type)) return codeOnly(kInvalidObjectType);
  std::string name = trimmed(r.in.text(110).value_or(std::string()));
  bool shadow = type == "US";
  // The comparison covers two rules at once: type US must have no name, and every other type must
  // have one.
  if (shadow != name.empty() || name.size() > kNameLength) return codeOnly(kInvalidObjectName);
  uint16_t code = kOk;
  ServerObject* container = targetContainer(r, 120, r.store.rootId(), code);
  if (!container) return codeOnly(code);
  // A shadow has no name here, so there is nothing that could clash.
  if (!shadow)
    if (const ServerObject* other = r.store.nameInContainer(container->id, name)) {
      StreamWriter out;
      out.text(510, other->id);
      return withData(kNameExists, out);
    }
  ServerObject o;
  o.id = r.store.newId();
  o.type = padded(type, kTypeLength);
  o.name = name;
  o.parentId = container->id;
  ownNewObject(o, *container, r.user, r.store);
  StreamWriter out;
  // The id is written before the object is moved into the store.
  out.text(500, o.id);
  r.store.add(std::move(o));
  return withData(kOk, out);
}

ObjectReply deleteObject(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  auto force = flagOf(r, 110);
  if (!force) return codeOnly(kMalformedRequest);
  // The root is refused for every user, whatever their authority.
  if (object->id == r.store.rootId() || !(r.store.bitsOf(*object, r.user) & kBitDelete))
    return codeOnly(kNotAuthorised);
  // Without force, contents are checked first and answered with their number, then references with
  // their bit mask. Item 500 therefore means a count under kContainerNotEmpty and a mask under
  // kHasDependants. Force '1' skips both checks.
  if (*force == '0') {
    size_t held = r.store.children(object->id).size();
    if (held) {
      StreamWriter out;
      out.u32(500, static_cast<uint32_t>(held));
      return withData(kContainerNotEmpty, out);
    }
    if (uint32_t bits = dependantsOf(r.store, object->id)) {
      StreamWriter out;
      out.u32(500, bits);
      return withData(kHasDependants, out);
    }
  }
  removeWithContents(r.store, object->id);
  return codeOnly(kOk);
}

ObjectReply copyObject(const Request& r) {
  uint16_t code = kOk;
  ServerObject* source = objectOf(r, 100, code);
  if (!source) return codeOnly(code);
  // This local hides the function of the same name, which is why the last line calls
  // objects::withData.
  auto withData = flagOf(r, 130);
  if (!withData) return codeOnly(kMalformedRequest);
  if (source->id == r.store.rootId() || !(r.store.bitsOf(*source, r.user) & kBitRead))
    return codeOnly(kNotAuthorised);
  ServerObject* container = targetContainer(r, 110, source->parentId, code);
  if (!container) return codeOnly(code);
  // A container is not copied into itself or below itself.
  if (container->id == source->id || r.store.isInside(container->id, source->id)) return codeOnly(kObjectNotFound);
  // An absent item keeps the source's name, while a blank one gives an empty name, which only a
  // shadow may have.
  std::string name = r.in.has(120) ? trimmed(r.in.text(120).value_or(std::string())) : source->name;
  if (name.size() > kNameLength || (name.empty() && !source->isShadow())) return codeOnly(kInvalidObjectName);
  if (!source->isShadow())
    if (const ServerObject* other = r.store.nameInContainer(container->id, name)) return nameTaken(*other, true);
  std::string id = copyTree(r.store, *source, *container, name, *withData == '1', r.user);
  StreamWriter out;
  out.text(500, id);
  return objects::withData(kOk, out);
}

ObjectReply moveObject(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  // Moving needs delete authority on the object as well as add authority on the target container.
  if (object->id == r.store.rootId() || !(r.store.bitsOf(*object, r.user) & kBitDelete))
    return codeOnly(kNotAuthorised);
  // Without item 110 the object stays in its container, and the call only renames it.
  ServerObject* container = targetContainer(r, 110, object->parentId, code);
  if (!container) return codeOnly(code);
  if (container->id == object->id || r.store.isInside(container->id, object->id)) return codeOnly(kObjectNotFound);
  std::string name = r.in.has(120) ? trimmed(r.in.text(120).value_or(std::string())) : object->name;
  if (name.size() > kNameLength || (name.empty() && !object->isShadow())) return codeOnly(kInvalidObjectName);
  if (!object->isShadow())
    if (const ServerObject* other = r.store.nameInContainer(container->id, name, object->id))
      return nameTaken(*other, false);
  // Only the parent and the name change. The id stays, so children and references still find the
  // object, and owner and authorities are not taken from the new container.
  object->parentId = container->id;
  object->name = name;
  r.store.touch(*object);
  return codeOnly(kOk);
}

}  // namespace objects
