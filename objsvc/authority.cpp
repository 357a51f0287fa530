// Authorities of users, of "*PUBLIC" and of authorization lists to an object.
#define QRVN_MODULE "authority"
#include <string.h>

#include <vector>

#include "qrvn/qrvnosw.h"
#include "request.h"

using namespace objsvc;

namespace {

// Words that a request sends (up to 10 characters, NUL-padded) and that an
// answer carries (10 characters, blank-padded), by AuthorityCode.
struct AuthorityWord {
  u16 usCode;
  // Null for a word that the server may report but a request cannot send.
  const char* pszSent;
  // Compared over all 10 characters, so the trailing blanks are part of the match.
  const char* pszAnswer;
};
// Serves both directions: sentWord goes from code to word, answerCode from word to code. AUT_NONE
// has no row, so the setter has to treat it separately.
constexpr AuthorityWord kWords[] = {
    {AUT_ALL, "*ALL", "*ALL      "},
    {AUT_CHANGE, "*CHANGE", "*CHANGE   "},
    {AUT_USE, "*USE", "*USE      "},
    {AUT_EXCLUDE, "*EXCLUDE", "*EXCLUDE  "},
    {AUT_USER_DEFINED, nullptr, "USER DEF  "},
    {AUT_AUTHORIZATION_LIST, "*AUTL", "*AUTL     "},
};

// Null has two causes: the code has no row, or its row has no word to send, as with
// AUT_USER_DEFINED.
const char* sentWord(u16 usCode) {
  for (const AuthorityWord& w : kWords)
    if (w.usCode == usCode) return w.pszSent;
  return nullptr;
}

// The word must have NAME_FIELD_LEN readable characters and still carry its blank padding. When
// nothing matches, the result is false and the caller's code is not written.
bool answerCode(const char* achWord, u16* pusCode) {
  for (const AuthorityWord& w : kWords)
    if (memcmp(w.pszAnswer, achWord, NAME_FIELD_LEN) == 0) {
      *pusCode = w.usCode;
      return true;
    }
  return false;
}

// Turns byte totals into entry counts and back: a total of 60 stands for three entries.
constexpr u32 kServerEntrySize = 20;  // user and authority word, 10 characters each

// Traces the tag and yields the return code in one expression, so that a failing check can be a
// single return statement.
u16 malformed(const char* tag) {
  QRVN_ERRPT("oo", tag);
  return OS_RC_BAD_FORMAT;
}

// Accepts only a present item of exactly four bytes; otherwise the output is left alone. The copy
// avoids a 32-bit read from a place in the reply that may not be aligned.
bool readU32(const SddsItem& item, u32* pul) {
  if (!item.pValue || item.ulValueLen != 4) return false;
  memcpy(pul, item.pValue, 4);
  return true;
}

// The next 10-character text of the id, NUL-terminated and normalised when
// asked; false when there is none, it is not text or not 10 characters.
Copied nextNameField(StreamView s, u16 usId, char* pszOut, bool normalise) {
  u32 len = 0;
  u16 kind = 0;
  char value[NAME_FIELD_LEN + 1];  // one byte more shows a value that is too long
  Copied c = copyNextValue(s, usId, value, sizeof value, &len, &kind);
  if (c != Copied::Value) return c;
  // A wrong length or kind comes back as None, so the caller reports it as bad format, whereas
  // BadStream becomes OS_RC_NO_MEMORY.
  if (len != NAME_FIELD_LEN || kind != KIND_TEXT) return Copied::None;
  memcpy(pszOut, value, NAME_FIELD_LEN);
  pszOut[NAME_FIELD_LEN] = 0;
  if (normalise) normalizeText(pszOut);
  return Copied::Value;
}

}  // namespace

// Asks for the authority of one user to one object. The reply holds the authority code in item 500
// and the detailed bits in item 510, and both must be well formed before either output is written.
extern "C" u16 ooRtvUserAuthorityToObject(u16 usVariant, u32 ulConvId, const char* pszObjectId,
                                          const char* pszUser, u16* pusAuthority, u32* pulAuthorityBits) {
  QRVN_FUNCTION("OO", "ooRtvUserAuthorityToObject");
  // Both outputs are mandatory and are tested before a request goes out.
  if (!pusAuthority) {
    QRVN_ERRPT("oo", "EXC_INV_AUT");
    return fn.ret<u16>(OS_RC_INV_AUT);
  }
  if (!pulAuthorityBits) {
    QRVN_ERRPT("oo", "EXC_INV_AUT_BITS");
    return fn.ret<u16>(OS_RC_INV_AUT_BITS);
  }
  ObjectIdText id(pszObjectId);
  NameField user(pszUser);
  RequestItems items(usVariant);
  // A null object id or user leaves its item out of the request; the decision is left to the
  // server.
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  if (pszUser) items.addNameField(110, user);

  ServiceRequest req(fn, ulConvId, FN_RTV_USER_AUTHORITY);
  u16 rc = req.send(&items);
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return fn.ret(rc);
  SddsItem values[2] = {};
  values[0].usItemId = 500;
  values[1].usItemId = 510;
  if (unpackPointers(StreamView{req.data(), req.length()}, values, 2) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return fn.ret<u16>(OS_RC_NO_MEMORY);
  }
  u32 bits = 0;
  // The code must be two bytes and the bits four. The bits go to a local first, so a bad second
  // item does not leave the caller with half an answer.
  if (!values[0].pValue || values[0].ulValueLen != 2 || !readU32(values[1], &bits))
    return fn.ret(malformed("EXC_ATTR_NOT_FOUND"));
  memcpy(pusAuthority, values[0].pValue, 2);
  *pulAuthorityBits = bits;
  return fn.ret<u16>(0);
}

// Sends one change of authority. All checks come before the request, and the reply carries nothing
// that is read here.
extern "C" u16 ooSetObjectAuthority(u16 usVariant, u32 ulConvId, const char* pszObjectId, const char* pszUser,
                                    u16 usAction, u16 usAuthority, const char* pszAuthList, u32 ulOptions) {
  QRVN_FUNCTION("OO", "ooSetObjectAuthority");
  fn.value(1, "action", usAction);
  fn.value(2, "authority", usAuthority);
  // Zero is refused too: the action is sent as one less than its value, so 0 would give a
  // character below '0'.
  if (usAction < 1 || usAction > 3) {
    QRVN_ERRPT("oo", "EXC_INV_ACTION");
    return fn.ret<u16>(OS_RC_INV_ACTION);
  }
  const char* word = sentWord(usAuthority);
  // AUT_NONE passes without a word and item 130 is then left out. Any other code without a word is
  // refused, which includes AUT_USER_DEFINED.
  if (usAuthority != AUT_NONE && !word) {
    QRVN_ERRPT("oo", "EXC_INV_AUTHORITY");
    return fn.ret<u16>(OS_RC_INV_AUTHORITY);
  }
  // Unlike the two retrievals here, a change insists on an object id.
  if (!pszObjectId) {
    QRVN_ERRPT("oo", "EXC_BAD_OBJECTID");
    return fn.ret<u16>(OS_RC_OBJECT_ID_MISSING);
  }
  ObjectIdText id(pszObjectId);
  NameField user(pszUser), authority(word), authList(pszAuthList);
  // Add, change and remove travel as '0', '1' and '2'.
  const char action = static_cast<char>('0' + usAction - 1);
  RequestItems items(usVariant);
  items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  if (pszUser) items.addNameField(110, user);
  items.addText(120, &action, 1);
  if (word) items.addNameField(130, authority);
  if (pszAuthList) items.addNameField(140, authList);
  items.addU32(150, ulOptions);

  ServiceRequest req(fn, ulConvId, FN_SET_AUTHORITY);
  return fn.ret(req.send(&items));
}

// Reads the list of authorities to an object together with its owner and authorization list.
// Everything is checked in locals first; the caller's entries and names are written only at the
// end, and the head is written by finish.
extern "C" u16 ooRtvObjectAuthority(u16 usVariant, u32 ulConvId, const char* pszObjectId, u16 usFormat,
                                    u32 ulBufLen, ObjectAuthorityList* pList) {
  QRVN_FUNCTION("OO", "ooRtvObjectAuthority");
  fn.value(1, "buffer length", ulBufLen);
  if (!pList) {
    QRVN_ERRPT("oo", "EXC_INV_OUTPUT_BUFFER");
    return fn.ret<u16>(OS_RC_OUTPUT_BUFFER_MISSING);
  }
  // The two 32-bit numbers of the head need 8 bytes. finish writes them on every later return, so
  // a smaller buffer must be refused before that.
  if (ulBufLen < 8) {
    QRVN_ERRPT("oo", "EXC_INV_PROVIDED");
    return fn.ret<u16>(OS_RC_PROVIDED_TOO_SMALL);
  }
  // The head is written on every return from here on: 0 and 0 unless the
  // list was read.
  u32 bytesAvailable = 0, entries = 0;
  auto finish = [&](u16 rc) {
    pList->ulBytesAvailable = bytesAvailable;
    pList->ulEntries = entries;
    return fn.ret(rc);
  };
  if (usFormat != 1) {
    QRVN_ERRPT("oo", "EXC_INV_RTNFORMAT");
    return finish(OS_RC_INV_RTN_FORMAT);
  }
  // A buffer from 8 bytes up to just under the full head has room for the numbers only, so the
  // call turns into a question for the size.
  const bool sizeOnly = ulBufLen < AUTHORITY_LIST_HEAD_SIZE;
  // The test above keeps this subtraction from wrapping. The division rounds down, so a partly
  // fitting entry is not counted.
  const u32 room = sizeOnly ? 0 : (ulBufLen - AUTHORITY_LIST_HEAD_SIZE) / sizeof(ObjectAuthorityEntry);
  // Stated in the server's entry size, not the PC's: room for 3 entries asks for 60 bytes.
  const u32 expected = room * kServerEntrySize;
  const u16 sizeOnlyFlag = sizeOnly ? 1 : 0;
  ObjectIdText id(pszObjectId);
  RequestItems items(usVariant);
  if (pszObjectId) items.addText(100, id.ach, OBJECT_ID_LEN, 1);
  items.addU16(110, usFormat);
  items.addU32(120, expected);
  items.addU16(130, sizeOnlyFlag);

  ServiceRequest req(fn, ulConvId, FN_RTV_AUTHORITY);
  // Both listed codes still bring a reply to read; they reach the caller through serverCode() at
  // the end.
  u16 rc = req.send(&items, {OS_RC_BUFFER_TOO_SMALL, OS_RC_MORE_DATA});
  if (rc == 0) rc = req.requireDataVersion();
  if (rc != 0) return finish(rc);

  StreamView s{req.data(), req.length()};
  SddsItem head[4] = {};
  head[0].usItemId = 500;
  head[1].usItemId = 510;
  head[2].usItemId = 520;
  head[3].usItemId = 530;
  if (unpackPointers(s, head, 4) != 0) {
    QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
    return finish(OS_RC_NO_MEMORY);
  }
  u32 total = 0, count = 0;
  // The total is the byte size of the whole list on the server, while the count is the number of
  // entries in this reply; the count may be the lower one.
  if (!readU32(head[0], &total) || !readU32(head[1], &count)) return finish(malformed("EXC_ATTR_NOT_FOUND"));
  fn.value(20, "entries", count);
  // No more entries than the buffer takes, nor than the total counts.
  if (count > total / kServerEntrySize || (!sizeOnly && count > room)) return finish(malformed("EXC_ATTRLEN_ERROR"));
  char authList[NAME_FIELD_LEN + 1] = "", owner[NAME_FIELD_LEN + 1] = "";
  // The authorization list and the owner are required only when there are entries. For an empty
  // list both stay empty texts.
  if (count) {
    if (!head[2].pValue || !head[3].pValue) return finish(malformed("EXC_ATTR_NOT_FOUND"));
    if (!copyBoundedText(head[2], authList, NAME_FIELD_LEN) || !copyBoundedText(head[3], owner, NAME_FIELD_LEN))
      return finish(malformed("EXC_ATTRLEN_ERROR"));
    normalizeText(authList);
    normalizeText(owner);
  }
  // Covers the whole list, not just the entries returned: a total of 60 gives three PC entries
  // plus the head.
  const u32 available = total / kServerEntrySize * sizeof(ObjectAuthorityEntry) + AUTHORITY_LIST_HEAD_SIZE;
  if (sizeOnly) {
    // Only the size was asked for: no entries are written.
    bytesAvailable = available;
    return finish(req.serverCode());
  }
  // Entries are built aside, so an unknown word or a malformed name leaves the caller's entries as
  // they were.
  std::vector<ObjectAuthorityEntry> list(count);
  for (u32 i = 0; i < count; ++i) {
    char word[NAME_FIELD_LEN + 1];
    Copied c = nextNameField(s, 540, list[i].szUser, true);
    // The word is fetched without normalising, because answerCode compares it with its blank
    // padding.
    if (c == Copied::Value) c = nextNameField(s, 550, word, false);
    if (c == Copied::BadStream) {
      QRVN_ERRPT("oo", "EXC_MEMORY_ERR");
      return finish(OS_RC_NO_MEMORY);
    }
    if (c == Copied::None) return finish(malformed("EXC_ATTRLEN_ERROR"));
    u16 code;
    if (!answerCode(word, &code)) return finish(malformed("EXC_INV_AUTHORITY"));
    list[i].usAuthority = code;
  }
  if (count) memcpy(pList->aEntries, list.data(), count * sizeof(ObjectAuthorityEntry));
  // The whole arrays are copied, terminator included.
  memcpy(pList->szAuthList, authList, sizeof authList);
  memcpy(pList->szOwner, owner, sizeof owner);
  // Set only now, because finish reports these variables: any failure above leaves the caller with
  // 0 and 0.
  bytesAvailable = available;
  entries = count;
  return finish(req.serverCode());
}
