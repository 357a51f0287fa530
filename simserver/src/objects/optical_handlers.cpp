// Function 20: copying, moving and deleting data files between an object's
// repository file and the optical storage, which only the server reaches.
#include "objects/attribute_table.h"
#include "objects/handlers.h"
#include "objects/repository_files.h"

namespace objects {
namespace {

enum Operation : uint16_t { kCopy = 1, kMove = 2, kDelete = 3 };
// Values of parameters 110 and 130; a copy or move must go from one kind to the other.
enum LocationKind : uint16_t { kRepository = 3, kOptical = 4 };

// Callers treat a non-zero result as failure, so this relies on kOk being 0.
uint16_t codeOf(FileResult result) {
  switch (result) {
    case FileResult::Done: return kOk;
    case FileResult::NotFound: return kFileNotFound;
    case FileResult::Exists: return kTargetFileExists;
    case FileResult::Denied: return kFileDenied;
    default: return kFileFailed;
  }
}

// The folder is cut off first so that a dot in a folder name does not count: "A.B/SCAN" has no
// extension, "A.B/SCAN.TIF" has ".TIF", dot included.
std::string extensionOf(const std::string& name) {
  std::string last = lastPart(name);
  size_t dot = last.rfind('.');
  return dot == std::string::npos ? std::string() : last.substr(dot);
}

// The object named by a repository location, which must be a digital
// media object the user may change.
ServerObject* repositoryObject(const Request& r, const std::string& id, uint16_t& code) {
  // Each refusal below sets code and yields null in one comma expression; on success code stays
  // untouched. Keys are tested before holdsData() so that they get their own code rather than
  // kNoDataFile.
  ServerObject* object = id.size() == kObjectIdLength ? r.store.find(id) : nullptr;
  if (!object) return code = kObjectNotFound, nullptr;
  if (object->isKey()) return code = kKeyObject, nullptr;
  if (!object->holdsData()) return code = kNoDataFile, nullptr;
  if (!(r.store.bitsOf(*object, r.user) & kBitUpdate)) return code = kNotAuthorised, nullptr;
  return object;
}

ObjectReply toOptical(const Request& r, uint16_t operation, const std::string& id,
                      const std::optional<std::string>& target, bool overwrite) {
  uint16_t code = kOk;
  ServerObject* object = repositoryObject(r, id, code);
  if (!object) return codeOnly(code);
  // This refers into the object's values, so it must not be read once the move below has erased
  // kAttrRepositoryPath.
  const std::string& repositoryPath = object->value(kAttrRepositoryPath);
  if (repositoryPath.empty()) return codeOnly(kNoRepositoryFile);
  auto from = fileBelow(r.store.shareRoot, repositoryPath);
  // Without a target the file keeps its own name, directly in the optical root.
  auto to = fileBelow(r.store.opticalRoot, target ? *target : lastPart(repositoryPath));
  if (!from || !to) return codeOnly(kMalformedRequest);
  if ((code = codeOf(copyDataFile(*from, *to, overwrite)))) return codeOnly(code);
  // A move deletes the source only after the copy succeeded, and clears the attributes only after
  // the deletion. If the deletion fails, the object still names its repository file and the
  // optical copy remains.
  if (operation == kMove) {
    if ((code = codeOf(removeDataFile(*from)))) return codeOnly(code);
    object->values.erase(kAttrRepositoryPath);
    object->values.erase(kAttrRepositoryFile);
    r.store.touch(*object);
  }
  return codeOnly(kOk);
}

ObjectReply fromOptical(const Request& r, uint16_t operation, const std::string& source,
                        const std::optional<std::string>& id, bool overwrite) {
  // The target is optional towards the optical storage but required here, since it names the
  // object that receives the file.
  if (!id) return codeOnly(kMalformedRequest);
  uint16_t code = kOk;
  ServerObject* object = repositoryObject(r, *id, code);
  if (!object) return codeOnly(code);
  auto from = fileBelow(r.store.opticalRoot, source);
  if (!from) return codeOnly(kMalformedRequest);
  // The object's repository file, or a new one named for the object.
  std::string repositoryPath = object->value(kAttrRepositoryPath);
  // For object QOBJ0000000000000001 and source "SCANS/A.TIF" this gives
  // "OBJECTS/QOBJ0000000000000001.TIF".
  if (repositoryPath.empty()) repositoryPath = "OBJECTS/" + object->id + extensionOf(source);
  auto to = fileBelow(r.store.shareRoot, repositoryPath);
  if (!to) return codeOnly(kMalformedRequest);
  if ((code = codeOf(copyDataFile(*from, *to, overwrite)))) return codeOnly(code);
  // Set only after the copy, so a failed copy leaves the object's attributes unchanged.
  object->values[kAttrRepositoryPath] = repositoryPath;
  object->values[kAttrRepositoryFile] = lastPart(repositoryPath);
  r.store.touch(*object);
  // The object already names its new file here, so a failed deletion is reported while the copy
  // stays in use.
  if (operation == kMove) return codeOnly(codeOf(removeDataFile(*from)));
  return codeOnly(kOk);
}

}  // namespace

// The meaning of 120 and 140 follows the kinds: a repository location is an object id, an optical
// one is a path. The target kind and overwrite flag must be present even for a delete, which does
// not use them.
ObjectReply opticalData(const Request& r) {
  auto operation = r.in.u16(100);
  auto sourceKind = r.in.u16(110);
  auto source = r.in.text(120);
  auto targetKind = r.in.u16(130);
  auto overwrite = r.in.u16(150);
  if (!operation || !sourceKind || !source || !targetKind || !overwrite || *overwrite > 1)
    return codeOnly(kMalformedRequest);
  // Tested up front because fileBelow gives nothing for an empty root, which would be reported as
  // a malformed request.
  if (r.store.shareRoot.empty() || r.store.opticalRoot.empty()) return codeOnly(kNotImplemented);
  auto target = r.in.text(140);
  // Tells a target that is present but unreadable from one left out, which toOptical accepts.
  if (r.in.has(140) && !target) return codeOnly(kMalformedRequest);
  if (*operation == kDelete) {
    if (*sourceKind != kOptical) return codeOnly(kMalformedRequest);
    auto file = fileBelow(r.store.opticalRoot, *source);
    if (!file) return codeOnly(kMalformedRequest);
    return codeOnly(codeOf(removeDataFile(*file)));
  }
  if (*operation != kCopy && *operation != kMove) return codeOnly(kMalformedRequest);
  if (*sourceKind == kRepository && *targetKind == kOptical)
    return toOptical(r, *operation, *source, target, *overwrite == 1);
  if (*sourceKind == kOptical && *targetKind == kRepository)
    return fromOptical(r, *operation, *source, target, *overwrite == 1);
  return codeOnly(kMalformedRequest);
}

}  // namespace objects
