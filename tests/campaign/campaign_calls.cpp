/*
 * Makes client library calls on objects of the sample store and reports two things for each in a
 * CallResult: the return code and, in boundsFault, a text if memory was not handled within its
 * limits. Calls that fill a caller's buffer get a GuardedBuffer; blocks that the library hands
 * over are read, checked and freed by touchAndFree. A nonzero return code from the library is
 * passed on and is not a bounds fault by itself. The two tables at the end give the functions
 * their names and are the way in for a caller.
 */
#include "campaign_calls.h"

#include <windows.h>

#include <stdlib.h>
#include <string.h>

#include "heap_faults.h"
#include "qrvn/client_blocks.h"
#include "qrvn/object_data.h"
#include "qrvn/object_files.h"
#include "qrvn/qrvncsw.h"
#include "qrvn/qrvnosw.h"

namespace campaign {
namespace {

// Objects of the server's sample store.
const char CLIP[] = "QRVNCLIP000000000001";
const char IMAGE[] = "QRVNIMAG000000000001";
const char FOLDER[] = "QRVNFOLD000000000001";
const char KEY[] = "QRVNKEY0000000000001";
const char SEQUENCE[] = "QRVNKEYM000000000003";

// A caller's buffer with a guard behind it: whatever the call writes past
// the length it was given lands in the guard.
class GuardedBuffer {
 public:
  // Buffer and guard are filled alike with 0xA5, so a changed guard byte means a write behind the
  // buffer. len() leaves out the 64 guard bytes, and that is the length the calls are told.
  explicit GuardedBuffer(size_t len) : len_(len), bytes_(len + GUARD, static_cast<char>(FILL)) {}
  char* data() { return bytes_.data(); }
  uint32_t len() const { return static_cast<uint32_t>(len_); }
  bool guardIntact() const {
    for (size_t i = len_; i < bytes_.size(); ++i)
      if (static_cast<uint8_t>(bytes_[i]) != FILL) return false;
    return true;
  }
  // A text of the buffer that ends inside it.
  bool terminatedWithin(size_t offset, size_t width) const {
    // The search stops at len_, so a zero in the guard does not count as the text's end. As the
    // buffer starts out as 0xA5, a zero that is found was written by the call.
    if (offset >= len_) return false;
    return memchr(bytes_.data() + offset, 0, std::min(width, len_ - offset)) != nullptr;
  }

 private:
  enum { GUARD = 64, FILL = 0xA5 };
  size_t len_;
  std::vector<char> bytes_;
};

// An empty text stands for no fault.
std::string check(bool ok, const char* what) { return ok ? std::string() : std::string(what); }

// The guard is checked even if the call failed, whereas the count is looked at on success alone.
// The product is taken in 64 bits so that a huge count cannot wrap: with rows of 21 bytes in a
// buffer of 168, a count of 8 passes, while 9 gives 189 and is reported.
std::string guardAndCount(const GuardedBuffer& b, uint32_t rc, uint32_t count, uint32_t stride) {
  if (!b.guardIntact()) return "wrote past the buffer";
  if (rc == 0 && uint64_t(count) * stride > b.len()) return "count beyond the buffer";
  return std::string();
}

// Reads every byte of a block the library handed over and validates the
// heaps while the block still lives (a write past it shows only then), then
// frees it.
std::string touchAndFree(void* p, uint64_t len) {
  // A length of 0 without a block passes: the loop does nothing and free accepts null.
  if (len && !p) return "no block for the length given";
  // volatile keeps the compiler from dropping the reads, whose sum is not used otherwise.
  volatile uint8_t sum = 0;
  for (uint64_t i = 0; i < len; ++i) sum = static_cast<uint8_t>(sum + static_cast<uint8_t*>(p)[i]);
  validateProcessHeaps();
  free(p);
  return std::string();
}

// Shared by the eight attribute calls below, which differ in object, attribute number and buffer
// length. The returned bytes and count are not judged; the guard alone decides.
CallResult attribute(const CallContext& c, const char* id, uint16_t attr, size_t len) {
  GuardedBuffer b(len);
  uint32_t bytes = 0, count = 0;
  CallResult r;
  r.rc = ooRtvObjectAttribute(1, c.conv, id, attr, b.len(), &bytes, &count, b.data());
  r.boundsFault = check(b.guardIntact(), "wrote past the buffer");
  return r;
}

CallResult description(const CallContext& c) {
  CallResult r = attribute(c, CLIP, 11, 400);
  return r;
}
CallResult keywords(const CallContext& c) { return attribute(c, CLIP, 2, 200); }
CallResult pcPath(const CallContext& c) { return attribute(c, CLIP, 7, 261); }
CallResult repositoryPath(const CallContext& c) { return attribute(c, IMAGE, 18, 81); }
CallResult generalRecord(const CallContext& c) { return attribute(c, CLIP, 17, 1200); }
CallResult sequenceMembers(const CallContext& c) { return attribute(c, SEQUENCE, 1901, 2000); }
CallResult searchCriteria(const CallContext& c) { return attribute(c, FOLDER, 1903, 2000); }
// 967 is also the record size that objectManagementRead reckons with.
CallResult attributeRecord(const CallContext& c) { return attribute(c, CLIP, 1905, 967); }

CallResult queryByKeyword(const CallContext& c) {
  // Room for eight rows of 21 bytes, each the size of an object id of 20 characters with its end.
  GuardedBuffer b(21 * 8);
  uint32_t avail = 0, count = 0;
  CallResult r;
  r.rc = ooQryObjectsByAttribute(1, c.conv, 2, "AUDIO", 0, 1, b.len(), &avail, &count, b.data());
  r.boundsFault = guardAndCount(b, r.rc, count, 21);
  return r;
}

CallResult authorityList(const CallContext& c) {
  // Room for the list's head and six entries of 13 bytes.
  GuardedBuffer b(AUTHORITY_LIST_HEAD_SIZE + 13 * 6);
  CallResult r;
  r.rc = ooRtvObjectAuthority(1, c.conv, IMAGE, 1, b.len(), reinterpret_cast<ObjectAuthorityList*>(b.data()));
  const auto* list = reinterpret_cast<const ObjectAuthorityList*>(b.data());
  // ulEntries is taken after a success alone; after a failure it may still be the fill pattern.
  r.boundsFault = guardAndCount(b, r.rc, r.rc == 0 ? list->ulEntries : 0, 13);
  return r;
}

// The results go into two local variables, so there is no buffer to guard and boundsFault is left
// as it was created.
CallResult userAuthority(const CallContext& c) {
  uint16_t authority = 0;
  uint32_t bits = 0;
  CallResult r;
  r.rc = ooRtvUserAuthorityToObject(1, c.conv, CLIP, "QRVNUSER", &authority, &bits);
  return r;
}

CallResult owner(const CallContext& c) {
  // The call is given no length, so it has to keep to these 11 bytes by itself.
  GuardedBuffer b(11);
  CallResult r;
  r.rc = ooRtvObjectOwner(1, c.conv, CLIP, b.data());
  // The guard counts after a failed call too, but the text needs its end just on success.
  r.boundsFault = !b.guardIntact() ? "wrote past the buffer"
                  : r.rc == 0 && !b.terminatedWithin(0, 11) ? "owner without its end" : "";
  return r;
}

CallResult dateTime(const CallContext& c) {
  // Sixteen characters and the end, again with no length passed.
  GuardedBuffer b(17);
  CallResult r;
  r.rc = ooRtvSysDateTime(c.conv, b.data());
  r.boundsFault = !b.guardIntact() ? "wrote past the buffer"
                  : r.rc == 0 && !b.terminatedWithin(0, 17) ? "date without its end" : "";
  return r;
}

CallResult devices(const CallContext& c) {
  GuardedBuffer b(sizeof(DeviceRow) * 4);
  uint32_t bytes = 0, count = 0;
  CallResult r;
  r.rc = ooQryDevices(1, c.conv, nullptr, 1, b.len(), &bytes, &count, b.data());
  r.boundsFault = guardAndCount(b, r.rc, count, sizeof(DeviceRow));
  return r;
}

CallResult thumbnail(const CallContext& c) {
  GuardedBuffer b(4096);
  uint32_t needed = 0;
  CallResult r;
  r.rc = ooRtvObjectThumbnail(0, c.conv, IMAGE, b.len(), &needed, b.data());
  r.boundsFault = check(b.guardIntact(), "wrote past the buffer");
  return r;
}

CallResult keyMembers(const CallContext& c) {
  // Room for three rows, so a count of four on success would be reported.
  GuardedBuffer b(sizeof(KeyMemberEntry) * 3);
  uint32_t needed = 0, rows = 0;
  CallResult r;
  r.rc = okResolveKeyObject(1, c.conv, KEY, nullptr, 1, b.len(), &needed, &rows,
                            reinterpret_cast<KeyMemberEntry*>(b.data()));
  r.boundsFault = guardAndCount(b, r.rc, rows, sizeof(KeyMemberEntry));
  return r;
}

CallResult resolveFile(const CallContext& c) {
  GuardedBuffer b(sizeof(ResolvedFileEntry) * 2);
  uint32_t needed = 0, names = 0;
  // Twenty characters and the end fill the array exactly, so the sample ids must not grow.
  char id[21];
  strcpy(id, CLIP);
  CallResult r;
  r.rc = obResolveFilename(c.conv, id, nullptr, 1, b.len(), &needed, &names, b.data());
  r.boundsFault = guardAndCount(b, r.rc, names, sizeof(ResolvedFileEntry));
  return r;
}

// No caller's buffer takes part, so the return code is the whole result, as it is in
// copyFromStage.
CallResult copyToStage(const CallContext& c) {
  char id[21];
  strcpy(id, CLIP);
  CallResult r;
  r.rc = obCopyObjectData(c.conv, DATA_LOC_REPOSITORY, id, DATA_LOC_STAGE, nullptr, 1);
  return r;
}

// Takes from the stage the same object that copyToStage puts there; the table lists that call
// first.
CallResult copyFromStage(const CallContext& c) {
  char id[21];
  strcpy(id, CLIP);
  // No separator is added, so workDir has to end with one.
  std::string target = c.workDir + "FROM_STAGE.WAV";
  CallResult r;
  r.rc = obCopyObjectData(c.conv, DATA_LOC_STAGE, id, DATA_LOC_PC_PATH, &target[0], 1);
  return r;
}

// The object-management interface's reads of server records (#11, #15):
// arrays of attribute records the caller frees.
using GetObjects = uint32_t (*)(uint32_t, const char*, uint32_t*, void**);
GetObjects objectManagementExport(int ordinal) {
  // Loaded at the first use and kept from then on. A failed load is kept as well, so later calls
  // get null without a second try.
  static HMODULE module = LoadLibraryA("QRVNMDW.DLL");
  return module ? reinterpret_cast<GetObjects>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal))) : nullptr;
}
CallResult objectManagementRead(const CallContext& c, int ordinal, const char* id) {
  CallResult r;
  GetObjects get = objectManagementExport(ordinal);
  // An ordinal that is not exported ends here too, with the same text.
  if (!get) return CallResult{0xFFFFFFFFu, "the object-management library does not load"};
  uint32_t count = 0;
  void* records = nullptr;
  uint32_t ok = get(c.conv, id, &count, &records);
  // These functions return nonzero for success, the reverse of the return codes elsewhere, so the
  // value is turned into 0 or 1.
  r.rc = ok ? 0 : 1;
  // After a failure the length is 0: nothing is read, but a block that was handed over is still
  // freed. On success the count is widened before it is multiplied by 967.
  r.boundsFault = touchAndFree(records, ok ? uint64_t(count) * 967 : 0);
  return r;
}
CallResult containerObjects(const CallContext& c) { return objectManagementRead(c, 11, FOLDER); }
CallResult keyObjects(const CallContext& c) { return objectManagementRead(c, 15, KEY); }

// A request to the server's echo program, answered with its own data: the
// record handling of the communications, with a short wait of its own.
CallResult echo(const CallContext& c, size_t size) {
  std::string data(size, '\0');
  // 31 is odd, so the pattern runs through all 256 byte values before it repeats; the 20000-byte
  // echo carries each of them.
  for (size_t i = 0; i < size; ++i) data[i] = static_cast<char>(i * 31 + 7);
  ProcessRequestBlock req = {};
  req.usLength = sizeof req;
  req.ulConvId = c.conv;
  strcpy(req.szPgmName, "CAMPAIGN/ECHO");
  req.ulFunctionId = 1;
  req.ulDataVersion = 0;  // bytes as they are: no stream to convert
  // The request points into data, which stays alive until caProcessSync has returned.
  req.pData = &data[0];
  req.ulDataLen = static_cast<u32>(data.size());
  req.ulWaitSecs = 2;
  ProcessReplyBlock reply = {};
  reply.usLength = sizeof reply;
  CallResult r;
  r.rc = caProcessSync(&req, &reply, 0);
  // Reply data is read and freed after a success alone; after a failure the reply block is left
  // untouched.
  if (r.rc == 0) {
    // An answer the communications took as sound is as long as it said.
    r.boundsFault = touchAndFree(reply.pData, reply.ulDataLen);
    // Looks at the length alone, as the block is already freed, and does not replace an earlier
    // fault text. The echoed bytes are not compared with those sent.
    if (r.boundsFault.empty() && reply.ulDataLen > 16u * 1024 * 1024) r.boundsFault = "answer longer than any record chain";
  }
  return r;
}
CallResult echoSmall(const CallContext& c) { return echo(c, 120); }
CallResult echoLarge(const CallContext& c) { return echo(c, 20000); }

}  // namespace

// Built at the first call and kept until the program ends, so the returned reference stays valid.
// Numbers at the end of some names repeat the attribute or ordinal that is passed, such as 1901 or
// 11. Keep copy_to_stage ahead of copy_from_stage, which uses the same object on the stage.
const std::vector<Call>& objectServiceCalls() {
  static const std::vector<Call> calls = {
      {"description", 60, description},         {"keywords", 60, keywords},
      {"pc_path", 60, pcPath},                  {"repository_path", 60, repositoryPath},
      {"general_record", 60, generalRecord},    {"sequence_members_1901", 60, sequenceMembers},
      {"search_criteria_1903", 60, searchCriteria}, {"attribute_record_1905", 60, attributeRecord},
      {"query_by_keyword", 240, queryByKeyword}, {"authority_list", 60, authorityList},
      {"user_authority", 60, userAuthority},    {"owner", 60, owner},
      {"date_time", 30, dateTime},              {"devices", 60, devices},
      {"thumbnail", 60, thumbnail},             {"key_members", 120, keyMembers},
      {"resolve_file", 60, resolveFile},        {"copy_to_stage", 240, copyToStage},
      {"copy_from_stage", 240, copyFromStage},  {"container_objects_11", 240, containerObjects},
      {"key_objects_15", 240, keyObjects},
  };
  return calls;
}

// Kept apart from the object calls: both entries go through caProcessSync and differ in size
// alone, 120 against 20000 bytes.
const std::vector<Call>& recordCalls() {
  static const std::vector<Call> calls = {{"echo_small", 2, echoSmall}, {"echo_large", 2, echoLarge}};
  return calls;
}

}  // namespace campaign
