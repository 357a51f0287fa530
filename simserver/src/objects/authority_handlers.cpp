// Functions 6 and 7 (owner), 8 (one user's authority), 17 (set an
// authority) and 18 (the authority list).
#include <algorithm>

#include "objects/handlers.h"

namespace objects {
namespace {

// Two fields of kUserNameLength, 10 + 10 bytes.
constexpr size_t kServerEntrySize = 20;  // user and authority word
const char* const kPublic = "*PUBLIC";
const char* const kCurrent = "*CURRENT";

// User names travel as 10 bytes, padded with NULs or blanks.
std::optional<std::string> userOf(const Request& r, uint16_t itemId) {
  auto text = r.in.text(itemId);
  if (!text) return std::nullopt;
  // Nothing comes back for a missing item, an overlong name or a NUL left inside the text. An
  // empty name is let through, because callers differ on it: retrieveUserAuthority takes it as the
  // current user, while setOwner refuses it.
  std::string user = trimmed(*text);
  if (user.size() > kUserNameLength || user.find('\0') != std::string::npos) return std::nullopt;
  return user;
}

// Keeps one entry per user: an existing entry is overwritten where it stands, so the order that
// retrieveAuthorities reports does not change, and a new user goes to the end.
void setEntry(AuthorityEntries& entries, const std::string& user, uint16_t code) {
  for (auto& e : entries)
    if (e.first == user) {
      e.second = code;
      return;
    }
  entries.emplace_back(user, code);
}

void removeEntry(AuthorityEntries& entries, const std::string& user) {
  entries.erase(std::remove_if(entries.begin(), entries.end(),
                               [&](const std::pair<std::string, uint16_t>& e) { return e.first == user; }),
                entries.end());
}

bool mayManage(const Request& r, const ServerObject& o) {
  return r.store.bitsOf(o, r.user) & kBitManagement;
}

}  // namespace

ObjectReply retrieveOwner(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  if (!(r.store.bitsOf(*object, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
  StreamWriter out;
  out.fixedText(500, object->owner, kUserNameLength);
  return withData(kOk, out);
}

ObjectReply setOwner(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  auto owner = userOf(r, 110);
  auto keep = r.in.text(120);
  // A name starting with '*' is refused, so a special word such as *PUBLIC cannot become an owner.
  // The keep flag must be exactly '0' or '1'.
  if (!owner || owner->empty() || (*owner)[0] == '*' || !keep || keep->size() != 1 ||
      ((*keep)[0] != '0' && (*keep)[0] != '1'))
    return codeOnly(kMalformedRequest);
  if (!mayManage(r, *object)) return codeOnly(kNotAuthorised);
  // The old owner is dealt with before the new one is entered. If both are the same user and the
  // flag is '0', the entry is removed and then added again with kAuthorityAll; the reverse order
  // would leave the owner without an entry.
  std::string previous = object->owner;
  if ((*keep)[0] == '1')
    setEntry(object->authorities, previous, kAuthorityAll);
  else
    removeEntry(object->authorities, previous);
  object->owner = *owner;
  setEntry(object->authorities, *owner, kAuthorityAll);
  r.store.touch(*object);
  return codeOnly(kOk);
}

ObjectReply retrieveUserAuthority(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  std::string user = r.user;
  if (r.in.has(110)) {
    auto named = userOf(r, 110);
    if (!named) return codeOnly(kMalformedRequest);
    // A missing item, a blank name and *CURRENT all leave the caller as the user asked about.
    if (*named != kCurrent && !named->empty()) user = *named;
  }
  // Anyone may learn their own authority; another user's needs read authority.
  if (user != r.user && !(r.store.bitsOf(*object, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
  uint16_t authority = r.store.authorityOf(*object, user);
  StreamWriter out;
  out.u16(500, authority).u32(510, authorityBits(authority));
  return withData(kOk, out);
}

ObjectReply setAuthority(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  auto action = r.in.text(120);
  if (!action || action->size() != 1) return codeOnly(kMalformedRequest);
  char act = (*action)[0];
  // '2' removes; '0' and '1' take the same path below and both set.
  if (act < '0' || act > '2') return codeOnly(kInvalidAction);
  std::optional<uint16_t> authority;
  if (r.in.has(130)) {
    // The word is read with userOf, so it obeys the same length limit as a user name. An unknown
    // word and kAuthorityUserDefined are refused alike.
    auto word = userOf(r, 130);
    authority = word ? authorityFromWord(*word) : std::nullopt;
    if (!authority || *authority == kAuthorityUserDefined) return codeOnly(kInvalidAuthority);
  }
  std::optional<std::string> list;
  if (r.in.has(140)) {
    list = userOf(r, 140);
    if (!list) return codeOnly(kMalformedRequest);
  }
  // A release of the server without authorization lists refuses every call
  // that names one: the governing list, or a public authority taken from it.
  const bool namesList = !r.in.has(110) || (authority && *authority == kAuthorityList);
  // The hook is asked only when the call names a list, so other calls do not reach the fault.
  if (namesList && takeFault(r, "obj.no_authorization_lists", nullptr)) return codeOnly(kNoAuthorizationList);
  if (list && !list->empty() && !r.store.authorizationLists.count(*list)) return codeOnly(kInvalidAuthority);
  if (!mayManage(r, *object)) return codeOnly(kNotAuthorised);

  if (!r.in.has(110)) {
    // The authorization list that governs the object.
    if (!list) return codeOnly(kMalformedRequest);
    // Item 140 must be present even for '2', which clears the list without using the name. A blank
    // name with '0' or '1' clears it too.
    object->authorizationList = act == '2' ? std::string() : *list;
  } else {
    auto user = userOf(r, 110);
    if (!user || user->empty()) return codeOnly(kMalformedRequest);
    if (act == '2') {
      removeEntry(object->authorities, *user);
    } else {
      if (!authority) return codeOnly(kInvalidAuthority);
      if (*authority == kAuthorityList) {
        // Only the public authority can be taken from an authorization list.
        if (*user != kPublic) return codeOnly(kInvalidAuthority);
        // The list may come with the call or already govern the object. A refusal here changes
        // nothing, because the assignment needs a non-empty name, and the next check then passes.
        if (list && !list->empty()) object->authorizationList = *list;
        if (object->authorizationList.empty()) return codeOnly(kInvalidAuthority);
      }
      setEntry(object->authorities, *user, *authority);
    }
  }
  r.store.touch(*object);
  return codeOnly(kOk);
}

ObjectReply retrieveAuthorities(const Request& r) {
  uint16_t code = kOk;
  ServerObject* object = objectOf(r, 100, code);
  if (!object) return codeOnly(code);
  auto format = r.in.u16(110);
  auto expected = r.in.u32(120);
  if (!format || *format != 1 || !expected) return codeOnly(kMalformedRequest);
  bool sizeOnly = r.in.u16(130).value_or(0) != 0;
  if (!(r.store.bitsOf(*object, r.user) & kBitRead)) return codeOnly(kNotAuthorised);
  const AuthorityEntries& entries = object->authorities;
  // With 3 entries and 50 bytes expected, 2 rows are sent, item 500 says 60 and the code is
  // kMoreData. A size-only call sends no rows, so it answers kBufferTooSmall unless the list is
  // empty.
  size_t fitting = sizeOnly ? 0 : std::min(entries.size(), size_t(*expected / kServerEntrySize));
  StreamWriter out;
  out.u32(500, static_cast<uint32_t>(entries.size() * kServerEntrySize))
      .u32(510, static_cast<uint32_t>(fitting))
      .fixedText(520, object->authorizationList, kUserNameLength)
      .fixedText(530, object->owner, kUserNameLength);
  for (size_t i = 0; i < fitting; ++i)
    out.fixedText(540, entries[i].first, kUserNameLength)
        .fixedText(550, authorityWord(entries[i].second).value_or(std::string()), kUserNameLength);
  return withData(partialCode(fitting, entries.size()), out);
}

}  // namespace objects
