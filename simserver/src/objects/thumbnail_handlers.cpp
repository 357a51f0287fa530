// Functions 9 (store or remove a thumbnail) and 10 (fetch it). A bitmap
// travels as its info header taken apart into number items and one raw
// item with the colour table and bits.
#include "objects/attribute_table.h"
#include "objects/handlers.h"

namespace objects {
namespace {

constexpr uint32_t kShortHeader = 12;
constexpr uint32_t kLongestHeader = 64;
// The size of a thumbnail travels as 16 bits.
constexpr size_t kLargestThumbnail = 0xFFFF;

// The numbers of an item of the given format and count.
std::optional<std::vector<uint32_t>> numbersOf(const StreamReader& in, uint16_t itemId, uint16_t format,
                                                size_t count) {
  const Packet* p = in.find(itemId);
  if (!p || p->format != format) return std::nullopt;
  auto values = in.numbers(itemId);
  if (!values || values->size() != count) return std::nullopt;
  return values;
}

bool readHeader(const StreamReader& in, Thumbnail& t) {
  if (t.headerSize == kShortHeader) {
    auto v = numbersOf(in, 150, kU16Array, 4);
    if (!v) return false;
    t.width = (*v)[0];
    t.height = (*v)[1];
    t.planes = static_cast<uint16_t>((*v)[2]);
    t.bitsPerPixel = static_cast<uint16_t>((*v)[3]);
    return true;
  }
  auto size = numbersOf(in, 160, kU32Array, 2);
  auto planes = numbersOf(in, 170, kU16Array, 2);
  auto info = numbersOf(in, 180, kU32Array, 6);
  auto units = numbersOf(in, 190, kU16Array, 4);
  auto extra = numbersOf(in, 200, kU32Array, 4);
  if (!size || !planes || !info || !units || !extra) return false;
  t.width = (*size)[0];
  t.height = (*size)[1];
  t.planes = static_cast<uint16_t>((*planes)[0]);
  t.bitsPerPixel = static_cast<uint16_t>((*planes)[1]);
  for (size_t i = 0; i < 6; ++i) t.imageInfo[i] = (*info)[i];
  for (size_t i = 0; i < 4; ++i) t.units[i] = static_cast<uint16_t>((*units)[i]);
  for (size_t i = 0; i < 4; ++i) t.extra[i] = (*extra)[i];
  return true;
}

// The object of a fetch: by id with variant 0, else by the path of its
// file in the folder share.
ServerObject* thumbnailObject(const Request& r, uint16_t& code) {
  if (r.in.u16(1).value_or(0) == 0) return objectOf(r, 100, code);
  auto path = r.in.text(100);
  code = kObjectNotFound;
  if (!path || path->empty()) return nullptr;
  auto withoutLead = [](const std::string& p) {
    size_t start = p.find_first_not_of('/');
    return start == std::string::npos ? std::string() : p.substr(start);
  };
  std::string wanted = withoutLead(trimmed(*path));
  for (ServerObject* o : r.store.all())
    if (!o->value(kAttrRepositoryPath).empty() && withoutLead(trimmed(o->value(kAttrRepositoryPath))) == wanted) {
      code = kOk;
      return o;
    }
  return nullptr;
}

}  // namespace

ObjectReply setThumbnail(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  auto action = r.in.text(120);
  if (!action || action->size() != 1) return codeOnly(kMalformedRequest);
  if ((*action)[0] != '0' && (*action)[0] != '3') return codeOnly(kInvalidAction);
  if (!(r.store.bitsOf(*object, r.user) & kBitUpdate)) return codeOnly(kNotAuthorised);
  if ((*action)[0] == '3') {
    object->thumbnail.reset();
    r.store.touch(*object);
    return codeOnly(kOk);
  }
  Thumbnail t;
  auto headerSize = r.in.u32(130);
  const std::vector<uint8_t>* bits = r.in.raw(140);
  if (!headerSize || !bits) return codeOnly(kMalformedRequest);
  t.headerSize = *headerSize;
  if (t.headerSize < kShortHeader || t.headerSize > kLongestHeader) return codeOnly(kInvalidThumbnailLength);
  // A bitmap whose size would not fit its 16-bit size is refused, never wrapped.
  if (t.headerSize + bits->size() > kLargestThumbnail) return codeOnly(kInvalidThumbnailLength);
  if (!readHeader(r.in, t)) return codeOnly(kMalformedRequest);
  t.bits = *bits;
  object->thumbnail = std::move(t);
  r.store.touch(*object);
  return codeOnly(kOk);
}

ObjectReply retrieveThumbnail(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = thumbnailObject(r, code);
  if (!object) return codeOnly(code);
  auto room = r.in.u32(120);
  if (!room) return codeOnly(kMalformedRequest);
  if (!(r.store.bitsOf(*object, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
  StreamWriter out;
  if (!object->thumbnail) {
    out.u16(500, 0);
    return withData(kOk, out);
  }
  const Thumbnail& t = *object->thumbnail;
  out.u16(500, static_cast<uint16_t>(t.size()));
  if (t.size() > *room) return withData(kBufferTooSmall, out);
  // Header size, width and height go as u32 in every form, so that the
  // receiver can tell the short form by its header size.
  out.u32Array(510, {t.headerSize, t.width, t.height})
      .u16Array(520, {t.planes, t.bitsPerPixel})
      .u32Array(530, {t.imageInfo.begin(), t.imageInfo.end()})
      .u16Array(540, {t.units.begin(), t.units.end()})
      .u32Array(550, {t.extra.begin(), t.extra.end()})
      .raw(560, t.bits);
  return withData(kOk, out);
}

}  // namespace objects
