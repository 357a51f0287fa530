// Functions 2 (retrieve an attribute), 3 (set an attribute) and 14 (the
// server's date and time).
#include <algorithm>
#include <filesystem>

#include "objects/attribute_table.h"
#include "objects/handlers.h"
#include "objects/repository_files.h"

namespace objects {
namespace {


// Answers a PC's requests to read or set one attribute of an object, and to tell the server's
// time. Both attribute handlers check the request fields, the attribute, the object and the user's
// rights in turn, then branch on the attribute's form. Setting changes the object in place, and
// only a change answered with kOk reaches the store's touch. A repository file takes several
// requests: reading the new repository path prepares the folder, the PC writes its file there, and
// setting the file name then records the path.
ObjectReply retrieveList(const ServerObject& object, const AttributeInfo& info, uint32_t expected) {
  auto it = object.lists.find(info.id);
  static const std::vector<std::string> none;
  const std::vector<std::string>& values = it == object.lists.end() ? none : it->second;
  size_t fitting = std::min(values.size(), size_t(expected / info.width));
  StreamWriter out;
  out.u32(530, static_cast<uint32_t>(values.size() * info.width));
  for (size_t i = 0; i < fitting; ++i) out.fixedText(500, values[i], info.width);
  return withData(partialCode(fitting, values.size()), out);
}

// Field 530 carries the full length, and the block goes whole even when it is longer than the PC
// expects; only the return code then changes to kBufferTooSmall.
ObjectReply retrieveBlock(const ServerObject& object, const AttributeInfo& info, uint32_t expected) {
  StreamWriter out;
  size_t length;
  if (info.id == kAttrLongText) {
    const std::string& text = object.value(kAttrLongText);
    length = text.size();
    out.u32(530, static_cast<uint32_t>(length)).text(520, text);
  } else {
    length = object.searchCriteria.size();
    out.u32(530, static_cast<uint32_t>(length)).raw(520, object.searchCriteria);
  }
  return withData(length > expected ? kBufferTooSmall : kOk, out);
}

// Takes out the first match only: removing A from A, B, A leaves B, A.
bool removeValue(std::vector<std::string>& values, const std::string& value) {
  auto it = std::find(values.begin(), values.end(), value);
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

// Values that name objects must name existing ones.
bool namesObjects(uint16_t attribute) {
  return attribute == kAttrKeyMembers || attribute == kAttrSequenceMembers || attribute == kAttrShadowTarget;
}

ObjectReply setList(const Request& r, ServerObject& object, const AttributeInfo& info, char action,
                    const std::optional<std::string>& value, const std::optional<std::string>& second) {
  // Creates an empty list when the object has none, even if the action is then refused. That is
  // harmless, as retrieveList answers an absent list and an empty one alike.
  std::vector<std::string>& values = object.lists[info.id];
  // The callers below take any non-zero code as a refusal, so they rely on kOk being 0.
  auto check = [&](const std::optional<std::string>& v) -> uint16_t {
    if (!v || v->empty() || v->size() > info.width) return kMalformedRequest;
    if (namesObjects(info.id) && !r.store.find(*v)) return kObjectNotFound;
    return kOk;
  };
  // Trimming comes before the checks, so width, lookup and comparison all work on the form that is
  // stored.
  std::optional<std::string> first = value ? std::optional<std::string>(trimmed(*value)) : std::nullopt;
  std::optional<std::string> next = second ? std::optional<std::string>(trimmed(*second)) : std::nullopt;
  uint16_t code = kOk;
  switch (action) {
    // Replaces the whole list by one value: A, B set to C becomes C. A longer list is built by
    // following with action 1.
    case '0':
      if ((code = check(first))) return codeOnly(code);
      values.assign(1, *first);
      break;
    case '1':
      if ((code = check(first))) return codeOnly(code);
      // A sequence may hold a member twice; the other lists hold each value once.
      if (info.id == kAttrSequenceMembers || std::find(values.begin(), values.end(), *first) == values.end())
        values.push_back(*first);
      break;
    // The new value is checked first, then the first match of the old one is overwritten in its
    // place: A, B, A with A changed to C gives C, B, A. The old value is not looked up in the
    // store, so a member whose object is gone can still be replaced.
    case '2': {
      if ((code = check(next))) return codeOnly(code);
      auto it = first ? std::find(values.begin(), values.end(), *first) : values.end();
      if (it == values.end()) return codeOnly(kMalformedRequest);
      *it = *next;
      break;
    }
    // Without a value the whole list is emptied; with one, it must be in the list.
    case '3':
      if (!first)
        values.clear();
      else if (!removeValue(values, *first))
        return codeOnly(kMalformedRequest);
      break;
  }
  return codeOnly(kOk);
}

// Action 0 takes the first value, action 2 the second, and action 3 leaves the text empty, which
// for most attributes means removal. The name and the type live in members of their own and return
// early; the rest end up in object.values.
ObjectReply setSingle(const Request& r, ServerObject& object, const AttributeInfo& info, char action,
                      const std::optional<std::string>& value, const std::optional<std::string>& second) {
  if (action == '1') return codeOnly(kInvalidAction);
  std::string text;
  if (action == '0') text = value.value_or(std::string());
  if (action == '2') {
    if (!second) return codeOnly(kMalformedRequest);
    text = *second;
  }
  // Width 0 means no limit. The text is measured as received, before any trimming.
  if (info.width && text.size() > info.width) return codeOnly(kMalformedRequest);
  switch (info.id) {
    case kAttrName: {
      std::string name = trimmed(text);
      // Only a shadow may have an empty name, so action 3 on any other object's name is refused
      // here.
      if (name.empty() && !object.isShadow()) return codeOnly(kInvalidObjectName);
      if (!object.parentId.empty()) {
        // The reply names the object that already holds the name, so the PC can tell which one is
        // in the way.
        if (const ServerObject* other = r.store.nameInContainer(object.parentId, name, object.id)) {
          StreamWriter out;
          out.text(500, other->id);
          return withData(kNameExists, out);
        }
      }
      object.name = name;
      return codeOnly(kOk);
    }
    case kAttrType: {
      std::string type = trimmed(text);
      if (!isKnownObjectType(type) || type == "US" || object.isShadow()) return codeOnly(kInvalidObjectType);
      // The check above uses the trimmed type, but the object keeps it padded to its fixed length.
      object.type = padded(type, kTypeLength);
      return codeOnly(kOk);
    }
    case kAttrShadowTarget:
      if (!text.empty() && !r.store.find(trimmed(text))) return codeOnly(kObjectNotFound);
      text = trimmed(text);
      break;
    default:
      break;
  }
  // An empty value is not kept, so setting one and removing the attribute leave the same state.
  if (text.empty())
    object.values.erase(info.id);
  else
    object.values[info.id] = text;
  return codeOnly(kOk);
}

// The folder that a new repository path lies in exists, so that the PC can
// write the file there.
void prepareRepositoryFolder(const ObjectStore& store, const ServerObject& object) {
  uint16_t ignored = 0;
  std::string path = singleValue(store, object, kAttrNewRepositoryPath, ignored);
  if (auto folder = fileBelow(store.shareRoot, folderPart(path))) {
    // With the error code, a folder that cannot be made raises no exception, and the path is still
    // answered. A folder that already exists is no error.
    std::error_code ec;
    std::filesystem::create_directories(*folder, ec);
  }
}

// The repository file's name: set once the PC has written the file (the
// object's repository path then names it), removed by deleting the file.
ObjectReply setRepositoryFile(const Request& r, ServerObject& object, char action,
                              const std::optional<std::string>& value) {
  if (object.isKey()) return codeOnly(kKeyObject);
  std::string current = object.value(kAttrRepositoryPath);
  if (action == '0') {
    std::string name = trimmed(value.value_or(std::string()));
    // The name must be a single path component, so that joining it to the folder below cannot lead
    // elsewhere.
    if (name.empty() || name.size() > 76 || name.find('/') != std::string::npos || name == "." || name == "..")
      return codeOnly(kMalformedRequest);
    uint16_t ignored = 0;
    // The first file goes into the folder of the proposed new path; a later one stays in the
    // folder of the current path.
    std::string folder = current.empty() ? folderPart(singleValue(r.store, object, kAttrNewRepositoryPath, ignored))
                                         : folderPart(current);
    std::string path = folder.empty() ? name : folder + "/" + name;
    // The limit is that of the record's path field and covers folder and name together: with
    // folder OBJECTS and its slash, 68 characters remain for the name.
    if (path.size() > 76) return codeOnly(kMalformedRequest);
    object.values[kAttrRepositoryPath] = path;
    object.values[kAttrRepositoryFile] = name;
    return codeOnly(kOk);
  }
  if (action != '3') return codeOnly(kInvalidAction);
  if (current.empty()) return codeOnly(kNoRepositoryFile);
  // Without a share root there is no file to delete, and only the two values are removed.
  if (!r.store.shareRoot.empty()) {
    auto file = fileBelow(r.store.shareRoot, current);
    if (!file) return codeOnly(kFileFailed);
    // The file goes before the values, so after a refusal the object still names its file and the
    // PC can try again.
    FileResult removed = removeDataFile(*file);
    if (removed == FileResult::Denied) return codeOnly(kFileDenied);
    if (removed == FileResult::Failed) return codeOnly(kFileFailed);
  }
  object.values.erase(kAttrRepositoryPath);
  object.values.erase(kAttrRepositoryFile);
  return codeOnly(kOk);
}

}  // namespace

ObjectReply retrieveAttribute(const Request& r) {
  auto attribute = r.in.u16(110);
  auto expected = r.in.u32(120);
  if (!attribute || !expected) return codeOnly(kMalformedRequest);
  const AttributeInfo* info = findAttribute(*attribute);
  if (!info || info->form == AttributeForm::NotRead) return codeOnly(kInvalidAttribute);
  StreamWriter out;
  // The root id belongs to the store, so it is answered before any object is looked up.
  if (*attribute == kAttrRootId) {
    out.text(510, r.store.rootId());
    return withData(kOk, out);
  }
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  if (!(r.store.bitsOf(*object, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
  // A test can make a member look gone (0x8608) or forbidden (0x860A).
  uint32_t planned = 0;
  // The attribute is compared first, so the planned fault is asked for only when this record is
  // read.
  if (*attribute == kAttrGeneralRecord && takeFault(r, "obj.general_record_code", &planned))
    return codeOnly(static_cast<uint16_t>(planned));
  // A key object's files are its members'.
  if (object->isKey() && (*attribute == kAttrPcPath || *attribute == kAttrRepositoryPath)) return codeOnly(kKeyObject);
  if (*attribute == kAttrNewRepositoryPath) {
    // Reading this path prepares a write and creates a folder, so the read right alone is not
    // enough.
    if (!(r.store.bitsOf(*object, r.user) & kBitUpdate)) return codeOnly(kNotAuthorised);
    if (!object->holdsData()) return codeOnly(kNoDataFile);
    prepareRepositoryFolder(r.store, *object);
  }
  switch (info->form) {
    case AttributeForm::List: return retrieveList(*object, *info, *expected);
    case AttributeForm::Block: return retrieveBlock(*object, *info, *expected);
    case AttributeForm::Record: {
      // A record goes whole or not at all.
      if (*expected < info->width) return withData(kBufferTooSmall, out);
      writeRecord(out, r.store, *object, r.user, *attribute == kAttrFullRecord);
      return withData(kOk, out);
    }
    default: {
      std::string value = singleValue(r.store, *object, *attribute, code);
      // A code set by singleValue, as for the container of an object without a parent, is answered
      // without data.
      if (code) return codeOnly(code);
      out.text(510, value);
      return withData(kOk, out);
    }
  }
}

ObjectReply setAttribute(const Request& r) {
  auto attribute = r.in.u16(110);
  auto action = r.in.text(120);
  if (!attribute || !action || action->size() != 1) return codeOnly(kMalformedRequest);
  char act = (*action)[0];
  if (act < '0' || act > '3') return codeOnly(kInvalidAction);
  const AttributeInfo* info = findAttribute(*attribute);
  if (!info || !info->settable) return codeOnly(kInvalidAttribute);
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  if (!(r.store.bitsOf(*object, r.user) & kBitUpdate)) return codeOnly(kNotAuthorised);

  uint32_t planned = 0;
  // This fault is asked for on every action and comes first; the one below applies to removal
  // only.
  if (*attribute == kAttrSequenceMembers && takeFault(r, "obj.sequence_set_code", &planned))
    return codeOnly(static_cast<uint16_t>(planned));
  if (*attribute == kAttrSequenceMembers && act == '3' && takeFault(r, "obj.sequence_remove_code", &planned))
    return codeOnly(static_cast<uint16_t>(planned));
  if (*attribute == kAttrSequenceSaved)
    logLine(r, "OBJECTS " + object->id + " attribute 1906 action " + std::string(1, act) + " (sequence saved)");

  ObjectReply reply;
  // Handled before the text fields are read, because field 130 holds raw bytes for this attribute.
  if (*attribute == kAttrSearchCriteria) {
    const std::vector<uint8_t>* record = r.in.raw(130);
    if (act == '3') {
      object->searchCriteria.clear();
    } else if (act != '0') {
      return codeOnly(kInvalidAction);
    } else {
      // The record says its own length in its first u32 (in the PC's order,
      // as raw bytes travel unchanged).
      if (!record || record->size() < 4) return codeOnly(kMalformedRequest);
      // The lowest byte comes first: 10 01 00 00 in hex gives 272. The length counts its own four
      // bytes, since it must equal the record's whole size.
      uint32_t length = uint32_t((*record)[0]) | (uint32_t((*record)[1]) << 8) |
                        (uint32_t((*record)[2]) << 16) | (uint32_t((*record)[3]) << 24);
      if (length != record->size()) return codeOnly(kMalformedRequest);
      object->searchCriteria = *record;
    }
    // This branch returns early and so has to touch the object itself.
    r.store.touch(*object);
    return codeOnly(kOk);
  }
  auto value = r.in.text(130);
  auto second = r.in.text(140);
  // A value that is present but unreadable must not pass for an absent one, which with action 3
  // would empty a whole list.
  if (r.in.has(130) && !value) return codeOnly(kMalformedRequest);
  switch (info->form) {
    case AttributeForm::List: reply = setList(r, *object, *info, act, value, second); break;
    case AttributeForm::Block:
      if (act == '0')
        object->values[*attribute] = value.value_or(std::string());
      else if (act == '3')
        object->values.erase(*attribute);
      else
        return codeOnly(kInvalidAction);
      break;
    case AttributeForm::NotRead:
      if (*attribute == kAttrRepositoryFile)
        reply = setRepositoryFile(r, *object, act, value);
      else if (act == '3')
        object->values.erase(*attribute);
      else
        object->values[*attribute] = value.value_or(std::string());
      break;
    default: reply = setSingle(r, *object, *info, act, value, second); break;
  }
  // A refused change, including a name conflict that carries data, leaves the object untouched.
  if (reply.returnCode == kOk) r.store.touch(*object);
  return reply;
}

// Needs no object and no rights; the request is used only to reach the store's clock.
ObjectReply serverDateTime(const Request& r) {
  StreamWriter out;
  out.text(500, r.store.timestamp());
  return withData(kOk, out);
}

}  // namespace objects
