// Function 15: the members of a key object with what the PC ranks them by.
#include "objects/attribute_table.h"
#include "objects/handlers.h"

namespace objects {
namespace {

constexpr size_t kSelectionTextWidth = 50;

// A one-byte raw flag, 0 or 1.
std::optional<bool> byteFlag(const StreamReader& in, uint16_t itemId) {
  const std::vector<uint8_t>* raw = in.raw(itemId);
  if (!raw || raw->size() != 1 || (*raw)[0] > 1) return std::nullopt;
  return (*raw)[0] == 1;
}

const std::vector<std::string>& listOf(const ServerObject& o, uint16_t attribute) {
  static const std::vector<std::string> none;
  auto it = o.lists.find(attribute);
  return it == o.lists.end() ? none : it->second;
}

}  // namespace

ObjectReply keyObjectMembers(const Request& r) {
  uint16_t code = kOk;
  ServerObject* key = objectOf(r, 100, code);
  if (!key) return codeOnly(code);
  auto accessibility = byteFlag(r.in, 110);
  auto selection = byteFlag(r.in, 120);
  if (!accessibility || !selection) return codeOnly(kMalformedRequest);
  if (key->type != padded("UK", kTypeLength)) return codeOnly(kInvalidObjectType);
  if (!(r.store.bitsOf(*key, r.user) & kBitRead)) return codeOnly(kNotAuthorised);

  std::vector<const ServerObject*> members;
  for (const std::string& id : listOf(*key, kAttrKeyMembers)) {
    const ServerObject* member = r.store.find(id);
    if (member && (r.store.bitsOf(*member, r.user) & kBitRead)) members.push_back(member);
  }
  StreamWriter out;
  out.u32(500, static_cast<uint32_t>(members.size()));
  for (const ServerObject* m : members) {
    std::string languages;
    for (const std::string& language : listOf(*m, kAttrLanguages)) languages += padded(language, 3);
    // The type goes without its padding blanks.
    out.text(510, m->id).text(520, trimmed(m->type)).text(530, languages);
    if (*accessibility) out.text(540, m->value(kAttrPcPath)).text(550, m->value(kAttrRepositoryPath));
    if (*selection) {
      const std::vector<std::string>& texts = listOf(*m, kAttrSelectionTexts);
      out.u32(560, static_cast<uint32_t>(texts.size()));
      // Each text at its full width, so that the texts run together in
      // steps of 50 characters.
      for (const std::string& text : texts) out.fixedText(570, text, kSelectionTextWidth);
    }
  }
  return withData(kOk, out);
}

}  // namespace objects
