/*
 * Lets an operator's command words send a request to a PC and check the PC's answer. PCREQUEST
 * turns the words into a parameter stream, writes it to the queue of the PC's request processors
 * and remembers the function under a new id. PCREPLY takes that id, waits for the answer on the
 * same queue and judges it by the remembered function. Requests and answers share the queue and
 * are told apart by the first letter of their key, Z or X. Both commands return one line that
 * starts with OK or ERR.
 */
#include "pc_requests.h"

#include <cstdlib>
#include <sstream>

#include "bytes.h"
#include "messages.h"
#include "objects/server_stream.h"
#include "request_processor.h"
#include "server_chars.h"

const char* const PC_REQUEST_PROGRAM = "KDX/JRV/PWS/PGM";

namespace {

using objects::StreamReader;
using objects::StreamWriter;

// Item numbers have a meaning only within one operation: 100 is a location kind in a copy but the
// key id in a resolve, and 140 is a text in the one and a u32 in the other.
enum : uint16_t {
  ITEM_SOURCE_KIND = 100,
  ITEM_SOURCE = 110,
  ITEM_TARGET = 120,
  ITEM_TARGET_KIND = 130,
  ITEM_FORCE = 140,
  ITEM_KEY_ID = 100,
  ITEM_SELECTION = 110,
  ITEM_ROOM = 140,
  ITEM_LIST_BYTES = 500,
  ITEM_COUNT = 510,
  ITEM_MEMBER_IDS = 520,
  ITEM_PRIORITIES = 530,
};
// The list size is counted at 24 bytes a member, while item 520 carries only 20 characters for
// each.
const size_t SERVER_MEMBER_ROW = 24;
const size_t OBJECT_ID_LENGTH = 20;
const uint32_t PC_REPLY_VERSION = 1;

bool parseNumber(const std::string& s, uint32_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // Base 0 accepts decimal, 0x and octal forms, so 0x10 is 16 and 010 is 8. A negative such as -1
  // wraps to a huge value and fails the range test.
  unsigned long long v = std::strtoull(s.c_str(), &end, 0);
  if (!end || *end || v > 0xFFFFFFFFull) return false;
  out = static_cast<uint32_t>(v);
  return true;
}

bool parseKind(const std::string& s, uint16_t& kind) {
  uint32_t v = 0;
  if (!parseNumber(s, v) || v > 0xFFFF) return false;
  kind = static_cast<uint16_t>(v);
  return true;
}

// Command words cannot be empty, so a lone dash stands for an empty text.
std::string textOf(const std::string& word) { return word == "-" ? std::string() : word; }

struct BuiltRequest {
  uint32_t functionId = 0;
  StreamWriter stream;
  std::string error;
};

// words: the operation and its arguments.
BuiltRequest buildRequest(const std::vector<std::string>& w) {
  BuiltRequest b;
  // The conditional yields a temporary string, which the const reference keeps alive to the end of
  // the function.
  const std::string& op = w.empty() ? std::string() : w[0];
  uint16_t sourceKind = 0, targetKind = 0;
  // The word count includes the operation itself, so a copy has 6 words and a move, which takes no
  // force, has 5. A wrong count falls through to the usage text.
  if ((op == "copy" && w.size() == 6) || (op == "move" && w.size() == 5)) {
    // The comma expression sets the error and then returns b; the caller looks at the error before
    // anything else in it.
    if (!parseKind(w[1], sourceKind) || !parseKind(w[3], targetKind)) return b.error = "bad location kind", b;
    b.functionId = op == "copy" ? PC_REQUEST_COPY : PC_REQUEST_MOVE;
    b.stream.u16(ITEM_SOURCE_KIND, sourceKind).text(ITEM_SOURCE, textOf(w[2]));
    b.stream.u16(ITEM_TARGET_KIND, targetKind).text(ITEM_TARGET, textOf(w[4]));
    if (op == "copy") {
      if (w[5].size() != 1) return b.error = "the force is one digit", b;
      b.stream.text(ITEM_FORCE, w[5]);
    }
    return b;
  }
  if (op == "delete" && w.size() == 3) {
    if (!parseKind(w[1], sourceKind)) return b.error = "bad location kind", b;
    b.functionId = PC_REQUEST_DELETE;
    b.stream.u16(ITEM_SOURCE_KIND, sourceKind).text(ITEM_SOURCE, textOf(w[2]));
    return b;
  }
  uint32_t room = 0;
  if (op == "resolve" && (w.size() == 3 || w.size() == 4)) {
    if (!parseNumber(w[2], room)) return b.error = "bad room", b;
    b.functionId = PC_REQUEST_RESOLVE;
    b.stream.text(ITEM_KEY_ID, textOf(w[1]));
    // Item 110 is left out when no selection was given, whereas a dash sends it with an empty
    // text.
    if (w.size() == 4) b.stream.text(ITEM_SELECTION, textOf(w[3]));
    // Items 120 and 130 travel in every resolve request; the PC does not use them.
    b.stream.u32(120, 0).u32(130, 0).u32(ITEM_ROOM, room);
    return b;
  }
  b.error =
      "usage: PCREQUEST <system> copy <kind> <source> <kind> <target> <force> | move <kind> <source> <kind> <target>"
      " | delete <kind> <text> | resolve <key id> <room> [selection]";
  return b;
}

size_t tokensOn(ServerState& state, const QueueName& q) {
  // Queue keys are held in the server's character set, so the token is converted before it is
  // compared.
  const std::string token = toServerChars("FFFFFFFFFFFF");
  size_t n = 0;
  for (const auto& e : state.store.entries(q))
    if (e.key == token) ++n;
  return n;
}

size_t answersQueued(ServerState& state, const QueueName& q, const std::string& key) {
  size_t n = 0;
  for (const auto& e : state.store.entries(q))
    if (e.key == key) ++n;
  return n;
}

// The resolve answer's items: the members' list size in server bytes, the
// count, and for a count other than 0 the ids and the priorities.
void checkResolveAnswer(const StreamReader& s, uint32_t rc, std::ostringstream& o, std::string& problem) {
  auto listBytes = s.u32(ITEM_LIST_BYTES);
  auto count = s.u32(ITEM_COUNT);
  if (!listBytes || !count) {
    problem = "items 500 and 510 must be u32 values";
    return;
  }
  o << " listbytes=" << *listBytes << " count=" << *count;
  // For a count of 2 the ids must be 40 characters and the priorities 8 bytes. The body size is
  // compared as well because numbers() would also accept a 16-bit array.
  auto ids = s.text(ITEM_MEMBER_IDS);
  auto priorities = s.numbers(ITEM_PRIORITIES);
  if (*count == 0) {
    if (s.has(ITEM_MEMBER_IDS) || s.has(ITEM_PRIORITIES)) problem = "items 520 and 530 come only with members";
  } else if (!ids || ids->size() != size_t(*count) * OBJECT_ID_LENGTH) {
    problem = "item 520 must hold 20 characters per member";
  } else if (!priorities || priorities->size() != *count || s.find(ITEM_PRIORITIES)->body.size() != *count * 4u) {
    problem = "item 530 must hold one u32 per member";
  } else {
    o << " members=";
    for (uint32_t i = 0; i < *count; ++i) o << (i ? "," : "") << ids->substr(i * OBJECT_ID_LENGTH, OBJECT_ID_LENGTH);
    o << " priorities=";
    for (uint32_t i = 0; i < *count; ++i) o << (i ? "," : "") << (*priorities)[i];
  }
  // With rc 0 the list size must match the count exactly: 2 members give 48. With the other two
  // codes it may be larger, say 72 for 2 members sent out of 3, but must still be a multiple of
  // 24.
  if (problem.empty() && (*listBytes % SERVER_MEMBER_ROW != 0 || *listBytes < *count * SERVER_MEMBER_ROW ||
                          (rc == 0 && *listBytes != *count * SERVER_MEMBER_ROW)))
    problem = "item 500 must be 24 bytes per member of the list";
}

// Codes of a resolve answer that come with the member items.
bool resolveCarriesMembers(uint32_t rc) { return rc == 0 || rc == 0x8633 || rc == 0x8634; }

}  // namespace

std::string pcRequestCommand(ServerState& state, const std::vector<std::string>& words) {
  if (words.size() < 3) return "ERR usage: PCREQUEST <system> copy|move|delete|resolve ...";
  auto station = state.stationOf(words[1]);
  if (!station) return "ERR no PC has started request processors on " + words[1];
  if (station->systemId.size() < 3) return "ERR the PC of " + words[1] + " announced no system id";
  // The command and system words are dropped, so the operation becomes the first word. Building
  // comes before an id is drawn or the queue touched, so bad arguments leave no trace there.
  BuiltRequest b = buildRequest(std::vector<std::string>(words.begin() + 2, words.end()));
  if (!b.error.empty()) return "ERR " + b.error;
  QueueAttributes a;
  if (state.store.attributes(station->queue, &a) != DQ_OK) return "ERR no queue " + station->queue.text();
  const std::string id = state.nextServerRequestId(station->systemId);
  if (b.functionId == PC_REQUEST_RESOLVE && tokensOn(state, station->queue) == 0) {
    // The PC asks for the key object's members while it works on this
    // request: a processor must be free for that request then.
    writeFreeProcessorEntry(state, station->queue);
    state.log.line("PCREQUEST " + station->queue.text() + " id=" + id + " a request processor kept free");
  }
  OutgoingMessage m;
  m.header.entryType = ENTRY_REQUEST;
  m.header.pgmName = PC_REQUEST_PROGRAM;
  m.header.functionId = b.functionId;
  m.header.dataVersion = 1;
  m.data.assign(b.stream.bytes().begin(), b.stream.bytes().end());
  // The first record and any later ones of a long message carry the same key, which holds the id
  // the answer must come back under.
  m.firstKey = m.laterKey = makeKey('Z', id);
  std::string described;
  for (size_t i = 2; i < words.size(); ++i) described += " " + words[i];
  state.log.line("PCREQUEST " + station->queue.text() + " id=" + id + " function=" + std::to_string(b.functionId) +
                 described + " data=" + toHex(m.data));
  // Remembered before the write and taken back if that fails, so that an id stays outstanding only
  // for a request that was written.
  state.rememberServerRequest(id, b.functionId);
  uint32_t rc = writeMessage(state.store, state.faults, "req.", station->queue, a.maxRecLen, m, &state.mutator,
                             EventClass::ServerRequest);
  if (rc != DQ_OK) {
    state.takeServerRequest(id);
    return "ERR write failed rc=" + std::to_string(rc);
  }
  return "OK id=" + id;
}

std::string pcReplyCommand(ServerState& state, const std::vector<std::string>& words) {
  uint32_t waitMs = 0;
  if (words.size() != 4 || words[2].size() != 11 || !parseNumber(words[3], waitMs))
    return "ERR usage: PCREPLY <system> <id> <ms>";
  auto station = state.stationOf(words[1]);
  if (!station) return "ERR no PC has started request processors on " + words[1];
  const std::string& id = words[2];
  // The id is taken off the outstanding requests at once; the function it gives decides below
  // which data the answer may carry.
  auto function = state.takeServerRequest(id);
  if (!function) return "ERR no request " + id + " of the server is outstanding";
  const std::string key = makeKey('X', id);
  IncomingMessage in;
  uint32_t rc = readMessage(state.store, station->queue, QueueStore::searchOrder(DQ_SEARCH_EQUAL, key),
                            "key=" + toHex(key), nullptr, waitMs, in);
  if (rc != DQ_OK) {
    // Put back so that PCREPLY can be repeated with the same id after a wait that was too short.
    state.rememberServerRequest(id, *function);
    return rc == DQ_NO_DATA ? "ERR no answer" : "ERR read failed rc=" + std::to_string(rc);
  }
  std::ostringstream o;
  std::string problem;
  o << "OK rc=" << in.header.returnCode << " version=" << in.header.dataVersion << " items=";
  auto stream = StreamReader::parse(std::vector<uint8_t>(in.data.begin(), in.data.end()));
  // The items are listed as id:size before any check, so a faulty answer can still be seen in the
  // reply. Empty data parses as a stream without items.
  if (stream) {
    bool first = true;
    for (const auto& p : stream->packets()) {
      o << (first ? "" : ",") << p.itemId << ":" << p.body.size();
      first = false;
    }
  }
  if (!in.problem.empty())
    problem = "broken chain of records: " + in.problem;
  else if (in.header.entryType != ENTRY_RETURN)
    problem = "not an answer record (" + in.header.entryType + ")";
  else if (in.header.dataVersion != PC_REPLY_VERSION)
    problem = "data version " + std::to_string(in.header.dataVersion) + ", not 1";
  else if (!stream)
    problem = "the answer's data is not a parameter stream";
  else if (*function == PC_REQUEST_RESOLVE && resolveCarriesMembers(in.header.returnCode))
    checkResolveAnswer(*stream, in.header.returnCode, o, problem);
  else if (*function == PC_REQUEST_RESOLVE && !in.data.empty())
    problem = "a failed resolve carries no data";
  else if (!in.data.empty())
    problem = "the answer to a copy, move or delete carries no data";
  // Counted after the read, so whatever is still queued under this key is surplus. An earlier
  // problem keeps precedence in the report.
  o << " left=" << answersQueued(state, station->queue, key);
  if (problem.empty() && answersQueued(state, station->queue, key) != 0) problem = "more than one answer";
  if (!problem.empty()) o << " problem=" << problem;
  // The log line leaves out the leading OK and its blank.
  state.log.line("PCREPLY " + station->queue.text() + " id=" + id + " " + o.str().substr(3));
  return o.str();
}
