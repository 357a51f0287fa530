// Functions 4 (objects by an attribute) and 19 (objects by criteria).
#include <algorithm>
#include <cctype>

#include "objects/attribute_table.h"
#include "objects/handlers.h"

namespace objects {
namespace {

enum QueryFormat : uint16_t { kIds = 1, kGeneralRecords = 2, kFullRecords = 9998 };

// Operators of a criteria term.
enum Operator : uint16_t {
  // termsOf refuses codes above kContains, so a new operator must keep the numbering gapless and
  // move that limit.
  kEqual = 0,
  kNotEqual = 1,
  kLess = 2,
  kLessOrEqual = 3,
  kGreater = 4,
  kGreaterOrEqual = 5,
  kBeginsWith = 6,
  kNotBeginsWith = 7,
  kNotContains = 8,
  kContains = 9,
};

enum Connector : uint16_t { kAnd = 0, kOr = 1, kLast = 2 };

// One comparison of a criteria request; the connector joins it to the term that follows.
struct Term {
  uint16_t attribute;
  uint16_t op;
  std::string value;
  uint16_t connector;
};

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

bool isDate(uint16_t attribute) { return attribute == kAttrCreated || attribute == kAttrChanged; }

// The object's values of an attribute: one for a single, all for a list.
std::vector<std::string> valuesOf(const ObjectStore& store, const ServerObject& o, uint16_t attribute) {
  const AttributeInfo* info = findAttribute(attribute);
  if (info && info->form == AttributeForm::List) {
    auto it = o.lists.find(attribute);
    return it == o.lists.end() ? std::vector<std::string>() : it->second;
  }
  // Forms other than single and list have no comparable text and give no values, like an unknown
  // attribute or one singleValue reports a code for. A blank single value still comes back as one
  // empty string.
  if (!info || info->form != AttributeForm::Single) return {};
  uint16_t code = kOk;
  std::string v = trimmed(singleValue(store, o, attribute, code));
  if (code) return {};
  return {v};
}

// Case is ignored and the order is that of text, not of numbers: "10" is less than "9". For a
// date, "2024030514070900" against "20240305" is cut to eight characters, so it equals that day
// and is not greater than it.
bool compare(const std::string& actualText, uint16_t op, const std::string& wantedText, bool date) {
  std::string actual = upper(trimmed(actualText));
  std::string wanted = upper(trimmed(wantedText));
  // A date is compared over the length of the date asked for (YYYYMMDD
  // against the object's date and time).
  if (date) actual = actual.substr(0, wanted.size());
  // An empty wanted text begins and is contained in every value, so those two tests hold for it
  // and their negatives fail.
  bool begins = actual.compare(0, wanted.size(), wanted) == 0;
  bool contains = actual.find(wanted) != std::string::npos;
  switch (op) {
    case kEqual: return actual == wanted;
    case kNotEqual: return actual != wanted;
    case kLess: return actual < wanted;
    case kLessOrEqual: return actual <= wanted;
    case kGreater: return actual > wanted;
    case kGreaterOrEqual: return actual >= wanted;
    case kBeginsWith: return begins;
    case kNotBeginsWith: return !begins;
    case kNotContains: return !contains;
    case kContains: return contains;
    default: return false;
  }
}

bool matches(const ObjectStore& store, const ServerObject& o, const Term& t) {
  std::vector<std::string> values = valuesOf(store, o, t.attribute);
  bool negative = t.op == kNotEqual || t.op == kNotBeginsWith || t.op == kNotContains;
  if (values.empty()) values.emplace_back();
  // A list meets a negative term when none of its values is excluded, a
  // positive one when any value meets it.
  if (negative)
    return std::all_of(values.begin(), values.end(),
                       [&](const std::string& v) { return compare(v, t.op, t.value, isDate(t.attribute)); });
  return std::any_of(values.begin(), values.end(),
                     [&](const std::string& v) { return compare(v, t.op, t.value, isDate(t.attribute)); });
}

// "and" binds closer than "or": the terms form or-ed groups of and-ed terms.
bool meetsCriteria(const ObjectStore& store, const ServerObject& o, const std::vector<Term>& terms) {
  // Tells whether all terms of the current group have held so far. For "A and B or C" with A
  // false, B is not evaluated, the "or" after B closes the failed group, and C alone decides.
  bool group = true;
  for (const Term& t : terms) {
    group = group && matches(store, o, t);
    if (t.connector != kAnd) {
      if (group) return true;
      group = true;
    }
  }
  // A group is judged only at a connector other than kAnd, so the last term must carry kLast,
  // which termsOf enforces. An empty term list meets nothing.
  return false;
}

// Shared end of both queries: drops what the user may not read, then sends as many whole elements
// as the caller has room for. expected is that room in bytes.
ObjectReply answerObjects(const Request& r, const std::vector<ServerObject*>& candidates, uint16_t format,
                          uint32_t expected) {
  size_t elementSize = format == kIds ? kObjectIdLength
                       : format == kGeneralRecords ? kGeneralRecordSize
                       : format == kFullRecords ? kFullRecordSize : 0;
  // An unknown format has size 0 and must be refused before the division below.
  if (!elementSize) return codeOnly(kMalformedRequest);
  std::vector<const ServerObject*> found;
  for (const ServerObject* o : candidates)
    if (r.store.bitsOf(*o, r.user) & kBitRead) found.push_back(o);
  // With 7 readable objects, ids of 20 bytes and room for 110, 5 fit. Item 500 then reports 140
  // bytes for all 7, item 520 the 5 sent, and partialCode gets both counts.
  size_t fitting = std::min(found.size(), size_t(expected / elementSize));
  StreamWriter out;
  out.u32(500, static_cast<uint32_t>(found.size() * elementSize)).u32(520, static_cast<uint32_t>(fitting));
  for (size_t i = 0; i < fitting; ++i) {
    if (format == kIds)
      out.text(510, found[i]->id);
    else
      writeRecord(out, r.store, *found[i], r.user, format == kFullRecords);
  }
  return withData(partialCode(fitting, found.size()), out);
}

// Items 170 to 200 repeat for each term, so they are read by position from the packet list, in
// groups of four behind item 160. Any gap or change of order refuses the whole list.
std::optional<std::vector<Term>> termsOf(const StreamReader& in, uint32_t count) {
  const std::vector<Packet>& packets = in.packets();
  size_t start = 0;
  while (start < packets.size() && packets[start].itemId != 160) ++start;
  // The first test keeps the subtraction in the second from wrapping when item 160 is absent.
  if (start == packets.size() || packets.size() - start - 1 < size_t(count) * 4) return std::nullopt;
  std::vector<Term> terms;
  for (size_t i = 0, p = start + 1; i < count; ++i, p += 4) {
    if (packets[p].itemId != 170 || packets[p + 1].itemId != 180 || packets[p + 2].itemId != 190 ||
        packets[p + 3].itemId != 200)
      return std::nullopt;
    auto attribute = StreamReader::u16Of(packets[p]);
    auto op = StreamReader::u16Of(packets[p + 1]);
    auto value = StreamReader::textOf(packets[p + 2]);
    auto connector = StreamReader::u16Of(packets[p + 3]);
    if (!attribute || !op || !value || !connector || *op > kContains) return std::nullopt;
    bool last = i + 1 == count;
    // Only the final term may and must say kLast; the ones before it take "and" or "or".
    if (last ? *connector != kLast : *connector > kOr) return std::nullopt;
    terms.push_back(Term{*attribute, *op, *value, *connector});
  }
  return terms;
}

}  // namespace

ObjectReply queryByAttribute(const Request& r) {
  auto attribute = r.in.u16(100);
  auto partial = r.in.text(120);
  auto format = r.in.u16(130);
  auto expected = r.in.u32(140);
  if (!attribute || !partial || partial->size() != 1 || !format || !expected) return codeOnly(kMalformedRequest);
  // Not among the required parameters: without a value the query looks for objects that have the
  // attribute at all.
  auto value = r.in.text(110);
  // Attribute 0 turns 110 into a container id. Only direct children are listed, and the partial
  // flag plays no part.
  if (*attribute == 0) {
    // The contents of a container.
    uint16_t code = kOk;
    ServerObject* container = objectOf(r, 110, code);
    if (!container) return codeOnly(code);
    if (!(r.store.bitsOf(*container, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
    return answerObjects(r, r.store.children(container->id), *format, *expected);
  }
  const AttributeInfo* info = findAttribute(*attribute);
  if (!info || (info->form != AttributeForm::Single && info->form != AttributeForm::List))
    return codeOnly(kInvalidAttribute);
  std::vector<ServerObject*> found;
  // '1' asks for a partial match; any other character means equality.
  uint16_t op = (*partial)[0] == '1' ? kContains : kEqual;
  for (ServerObject* o : r.store.all()) {
    bool hit;
    if (value) {
      // matches() does not look at the connector, so kLast only fills the field.
      hit = matches(r.store, *o, Term{*attribute, op, *value, kLast});
    } else {
      // Without a value: the objects that have one.
      auto values = valuesOf(r.store, *o, *attribute);
      hit = !values.empty() && !values.front().empty();
    }
    if (hit) found.push_back(o);
  }
  return answerObjects(r, found, *format, *expected);
}

// Checks the fixed parameters, then the terms, then the container, so a request with several
// errors gets the code of the first. Authority to the container is needed here, and answerObjects
// tests each hit again.
ObjectReply queryByCriteria(const Request& r) {
  auto inputFormat = r.in.u16(100);
  auto serverSize = r.in.u32(110);
  auto containerField = r.in.text(120);
  auto childFlag = r.in.text(130);
  auto format = r.in.u16(140);
  auto expected = r.in.u32(150);
  auto count = r.in.u32(160);
  if (!inputFormat || *inputFormat != 1 || !serverSize || !containerField || !childFlag || !format ||
      !expected || !count)
    return codeOnly(kMalformedRequest);
  if (childFlag->size() != 1 || ((*childFlag)[0] != '0' && (*childFlag)[0] != '1'))
    return codeOnly(kInvalidChildFlag);
  // The count is limited before it is multiplied or used to walk the packets. The declared size
  // must agree with it: 3 terms need 36 + 3 * 76 = 264.
  if (*count == 0 || *count > 20 || *serverSize != 36 + 76 * *count) return codeOnly(kInvalidCriteria);
  auto terms = termsOf(r.in, *count);
  if (!terms) return codeOnly(kInvalidCriteria);
  // The container's field arrives with its terminating zero byte.
  std::string containerId = containerField->substr(0, containerField->find('\0'));
  ServerObject* container = containerId.size() == kObjectIdLength ? r.store.find(containerId) : nullptr;
  if (!container) return codeOnly(kObjectNotFound);
  if (!(r.store.bitsOf(*container, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
  // '1' searches the whole tree below the container, '0' only its direct children.
  std::vector<ServerObject*> candidates =
      (*childFlag)[0] == '1' ? r.store.descendants(container->id) : r.store.children(container->id);
  std::vector<ServerObject*> found;
  for (ServerObject* o : candidates)
    if (meetsCriteria(r.store, *o, *terms)) found.push_back(o);
  return answerObjects(r, found, *format, *expected);
}

}  // namespace objects
