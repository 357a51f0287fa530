// The attribute record of an object and the single values the server
// derives from the object rather than keeps.
#include "objects/attribute_table.h"
#include "objects/handlers.h"

namespace objects {

// Gathers an object's values for the PC, one at a time or as a record of fixed-width fields.
// Single values come from the object's members, are derived, or fall back to its stored values;
// the code is kOk except for the container of an object without a parent. The record uses the same
// derivation for its last field.
std::string singleValue(const ObjectStore& store, const ServerObject& object, uint16_t attribute,
                        uint16_t& code) {
  code = kOk;
  switch (attribute) {
    case kAttrType: return object.type;
    case kAttrShadowFlag: return object.isShadow() ? "1" : "0";
    case kAttrRootId: return store.rootId();
    case kAttrCreated: return object.created;
    case kAttrChanged: return object.changed;
    case kAttrName: return object.name;
    case kAttrContainer:
      if (object.parentId.empty()) code = kInBaseContainer;
      return object.parentId;
    case kAttrNewRepositoryPath: return "OBJECTS/" + object.id;
    default: return object.value(attribute);
  }
}

void writeRecord(StreamWriter& out, const ObjectStore& store, const ServerObject& object,
                 const std::string& user, bool full) {
  // No target is found for an object that is no shadow or whose target is gone; the target's id
  // then goes out empty and its rights as 0.
  const ServerObject* target = store.find(object.value(kAttrShadowTarget));
  uint16_t ignored = 0;
  out.fixedText(1000, object.id, 20)
      .fixedText(1010, object.name, 50)
      .fixedText(1020, object.value(kAttrDescription), 50)
      .fixedText(1030, object.type, 8)
      .fixedText(1040, object.isShadow() ? "1" : "0", 1)
      .fixedText(1050, object.created, 12)
      .fixedText(1060, object.changed, 16)
      .fixedText(1070, object.value(kAttrPathText), 298)
      .fixedText(1080, object.value(kAttrPcPath), 259)
      .fixedText(1090, object.value(kAttrRepositoryPath), 76)
      .fixedText(1100, object.value(kAttrText), 54)
      .u32(1110, store.bitsOf(object, user))
      .fixedText(1120, target ? target->id : std::string(), 20)
      .u32(1130, target ? store.bitsOf(*target, user) : 0);
  // The full record only appends to the general one, so the earlier fields keep their order.
  if (full) out.fixedText(1140, singleValue(store, object, kAttrNewRepositoryPath, ignored), 76);
}

}  // namespace objects
