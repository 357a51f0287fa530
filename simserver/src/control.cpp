/*
 * Runs text commands that steer and inspect the server, one answer per command.
 * serveControlChannel reads a frame and passes it to runControlCommand, which splits it into words
 * and tests the command name together with the word count. Work on queues goes through the helpers
 * above it, and all of them act on the one shared ServerState. A known name with the wrong number
 * of words mostly falls through every test to the final ERR.
 */
#include "control.h"

#include <cstdlib>
#include <set>
#include <sstream>
#include <vector>

#include "bytes.h"
#include "channels.h"
#include "frames.h"
#include "messages.h"
#include "mutation.h"
#include "pc_requests.h"
#include "request_processor.h"
#include "server_chars.h"

namespace {

// Base 0 lets the prefix choose the radix: "16", "0x10" and "020" all give 16. Text left after the
// digits, as in "12a", fails, but out has been written by then.
bool parseNumber(const std::string& s, int64_t& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(s.c_str(), &end, 0);
  return end && *end == 0;
}

// The attributes are read first so that an unknown queue gives an error and not a count of zero
// entries.
std::string queueInfo(ServerState& state, const QueueName& q) {
  QueueAttributes a;
  if (state.store.attributes(q, &a) != DQ_OK) return "ERR no queue " + q.text();
  std::ostringstream o;
  o << "OK maxreclen=" << a.maxRecLen << " order=" << a.order << " keysize=" << a.keySize
    << " authority=" << a.authority << " force=" << a.forceToStorage << " sender=" << a.senderId
    << " entries=" << state.store.entries(q).size();
  return o.str();
}

// Reads w up to index 8, so the caller must have checked for nine words. A "-" as the last word
// stands for a request without data.
std::string serverRequest(ServerState& state, const QueueName& q, const std::vector<std::string>& w) {
  int64_t function, version;
  std::string data;
  if (w[4].size() != 11 || !parseNumber(w[6], function) || !parseNumber(w[7], version) ||
      (w[8] != "-" && !fromHex(w[8], data)))
    return "ERR usage: REQUEST <system> <lib> <queue> <id of 11> <program> <function> <version> <hex|->";
  QueueAttributes a;
  if (state.store.attributes(q, &a) != DQ_OK) return "ERR no queue " + q.text();
  OutgoingMessage m;
  m.header.entryType = ENTRY_REQUEST;
  m.header.pgmName = w[5];
  m.header.functionId = static_cast<uint32_t>(function);
  m.header.dataVersion = static_cast<uint32_t>(version);
  m.data = data;
  // The message uses one key throughout, built from 'Z' and the id. The answer is looked for under
  // 'X' and the same id in pcReply, so the two directions do not mix on one queue.
  m.firstKey = m.laterKey = makeKey('Z', w[4]);
  state.log.line("REQUEST " + q.text() + " id=" + w[4] + " pgm=" + w[5] + " function=" + w[6] +
                 " len=" + std::to_string(data.size()));
  uint32_t rc = writeMessage(state.store, state.faults, "req.", q, a.maxRecLen, m, &state.mutator,
                             EventClass::ServerRequest);
  return rc == DQ_OK ? "OK" : "ERR write failed rc=" + std::to_string(rc);
}

std::string pcReply(ServerState& state, const QueueName& q, const std::string& id, int64_t waitMs) {
  IncomingMessage in;
  const std::string key = makeKey('X', id);
  uint32_t rc = readMessage(state.store, q, QueueStore::searchOrder(DQ_SEARCH_EQUAL, key), "key=" + toHex(key),
                            nullptr, waitMs, in);
  if (rc == DQ_NO_DATA) return "ERR no answer";
  if (rc != DQ_OK) return "ERR read failed rc=" + std::to_string(rc);
  std::ostringstream o;
  o << "OK type=" << in.header.entryType << " rc=" << in.header.returnCode << " version=" << in.header.dataVersion
    << " total=" << in.header.totalData << " data=" << toHex(in.data);
  // A message that was read but found faulty still answers OK; the caller has to look for broken=
  // to notice.
  if (!in.problem.empty()) o << " broken=" << in.problem;
  // substr(3) cuts the leading "OK " so that the log line holds only the fields.
  state.log.line("REPLY " + q.text() + " id=" + id + " " + o.str().substr(3));
  return o.str();
}

}  // namespace

std::string runControlCommand(ServerState& state, ConnectionRegistry& connections, int ownFd,
                              const std::string& command) {
  std::istringstream in(command);
  std::vector<std::string> w;
  // Words are split at any white space, so no argument can contain a blank.
  for (std::string t; in >> t;) w.push_back(t);
  if (w.empty()) return "ERR empty command";
  const std::string& c = w[0];
  // Indexes w[1] to w[3] unchecked, so it may be called only after a test that the command has at
  // least four words.
  auto queueOf = [&] { return QueueName{w[1], trimObjectName(w[2]), trimObjectName(w[3])}; };
  // These are the defaults for the optional words of FAULT: "FAULT x" alone sets value 0 with
  // count 1.
  int64_t n1 = 0, n2 = 1;
  if (c == "PING") return "OK";
  if (c == "RESET") {
    state.reset();
    return "OK";
  }
  if (c == "RESTART") {
    // The connection that sent the command is spared, as the OK still has to go back over it.
    connections.dropAllBut(ownFd);
    state.reset();
    state.log.line("SERVER restarted");
    return "OK";
  }
  if (c == "LOG") return "OK\n" + state.log.all();
  if (c == "FAULT" && w.size() >= 2 && w.size() <= 4 && (w.size() < 3 || parseNumber(w[2], n1)) &&
      (w.size() < 4 || parseNumber(w[3], n2)) && n2 >= 0) {
    state.faults.set(w[1], static_cast<uint32_t>(n1), static_cast<uint32_t>(n2));
    state.log.line("FAULT " + w[1] + " value=" + std::to_string(n1) + " count=" + std::to_string(n2));
    return "OK";
  }
  if (c == "MUTATE" && w.size() == 2 && w[1] == "off") {
    state.mutator.disable();
    state.log.line("MUTATE off: " + state.mutator.status());
    return "OK " + state.mutator.status();
  }
  if (c == "MUTATE" && w.size() >= 3 && w.size() <= 5) {
    uint64_t seed = 0;
    std::set<MutationKind> kinds;
    std::set<EventClass> classes;
    char* end = nullptr;
    // The seed is parsed with strtoull and not parseNumber, so that it can use all 64 unsigned
    // bits.
    seed = std::strtoull(w[1].c_str(), &end, 0);
    // The rate is checked against the 32-bit range here because it is narrowed to uint32_t below;
    // 0x100000000 would otherwise become 0.
    if (w[1].empty() || !end || *end || !parseNumber(w[2], n1) || n1 < 1 || n1 > 0xFFFFFFFF ||
        !parseMutationKinds(w.size() >= 4 ? w[3] : "all", kinds) || (w.size() == 5 && !parseEventClasses(w[4], classes)))
      return "ERR usage: MUTATE <seed> <rate: 1 every event, N one in N> [kind,kind,...|all [event class,...]] | MUTATE off";
    state.mutator.enable(seed, static_cast<uint32_t>(n1), kinds, classes);
    state.log.line("MUTATE on seed=" + std::to_string(seed) + " rate=" + w[2] + " kinds=" +
                   (w.size() >= 4 ? w[3] : "all") + (w.size() == 5 ? " events=" + w[4] : ""));
    return "OK";
  }
  if (c == "MUTATIONS") return "OK " + state.mutator.status();
  if (c == "RESUME") {
    ++state.resumes;
    state.log.line("RESUME held reads");
    return "OK";
  }
  if (c == "CLEARFAULTS") {
    state.faults.clear();
    return "OK";
  }
  if (c == "HANDLER" && w.size() >= 4) {
    // A function of -1 stands for "*", any function, and is what the handler table receives when
    // no number was given.
    int64_t function = -1, code = 0;
    if (w[2] != "*" && !parseNumber(w[2], function)) return "ERR bad function id";
    HandlerChoice h;
    if (w[3] == "echo" && w.size() == 4) h.kind = HandlerChoice::Echo;
    else if (w[3] == "rc" && w.size() == 5 && parseNumber(w[4], code)) h.kind = HandlerChoice::ReturnCode;
    else if (w[3] == "error" && w.size() == 5 && parseNumber(w[4], code)) h.kind = HandlerChoice::ErrorRecord;
    else if (w[3] == "objects" && w.size() == 4) h.kind = HandlerChoice::ObjectService;
    else return "ERR usage: HANDLER <program|*> <function|*> echo|rc <code>|error <code>|objects";
    h.code = static_cast<uint32_t>(code);
    state.handlers.set(w[1], function, h);
    return "OK";
  }
  if (c == "QUEUE" && w.size() == 4) return queueInfo(state, queueOf());
  if (c == "ENTRIES" && w.size() == 4) {
    std::string body;
    for (const auto& e : state.store.entries(queueOf()))
      body += "key=" + toHex(e.key) + " len=" + std::to_string(e.data.size()) + "\n";
    return "OK\n" + body;
  }
  if (c == "DQCOUNT") return "OK requests=" + std::to_string(state.queueRequests.load());
  if (c == "PROCESSORS" && w.size() == 2) return "OK started=" + std::to_string(state.processorsStarted(w[1]));
  if (c == "TOKEN" && w.size() == 4) {
    uint32_t rc = writeFreeProcessorEntry(state, queueOf());
    return rc == DQ_OK ? "OK" : "ERR rc=" + std::to_string(rc);
  }
  if (c == "SERVE" && w.size() == 5 && parseNumber(w[4], n1)) {
    uint32_t rc = serveOneRequest(state, queueOf(), n1);
    return rc == DQ_OK ? "OK" : "ERR rc=" + std::to_string(rc);
  }
  if (c == "REQUEST" && w.size() == 9) return serverRequest(state, queueOf(), w);
  // The id length is tested here because pcReply builds its key from the id without checking it.
  if (c == "REPLY" && w.size() == 6 && w[4].size() == 11 && parseNumber(w[5], n1))
    return pcReply(state, queueOf(), w[4], n1);
  if (c == "PCREQUEST") return pcRequestCommand(state, w);
  if (c == "PCREPLY") return pcReplyCommand(state, w);
  return "ERR unknown or malformed command: " + command;
}

// Commands on one connection run strictly one after another, so a command that waits, such as
// REPLY, holds up the next. The loop ends when a frame cannot be read or an answer cannot be
// written.
void serveControlChannel(ServerState& state, ConnectionRegistry& connections, int fd) {
  std::string command;
  while (readFrame(fd, command))
    if (!writeFrame(fd, runControlCommand(state, connections, fd, command))) return;
}
