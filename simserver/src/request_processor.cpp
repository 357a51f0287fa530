/*
 * Runs the cycle of a request processor: take a request off the PC's queue, build the answer,
 * write it to the same queue and announce the processor as free. Requests, answers and free
 * entries share that queue and are told apart by the first byte of their keys. Each processor
 * thread repeats the cycle until a read fails for a reason other than missing data, or the state's
 * generation changes.
 */
#include "request_processor.h"

#include <thread>

#include "bytes.h"
#include "messages.h"
#include "objects/object_service.h"
#include "server_chars.h"

namespace {

// The server's answer to a request whose records it cannot use.
const uint32_t CODE_BROKEN_REQUEST = 0x8404;

// Builds the answer without writing it. A broken request is dealt with first, so it does not use
// up a pending rrp.error fault; that fault in turn comes before the choice of a handler.
OutgoingMessage answerFor(ServerState& state, const IncomingMessage& in, const std::string& ridPc) {
  OutgoingMessage m;
  // The first letter of the id picks the prefix: A1234567890 is answered under Z, other ids under
  // S. All records of the answer share this one key.
  const std::string key = makeKey(ridPc[0] == 'A' ? 'Z' : 'S', ridPc);
  m.firstKey = m.laterKey = key;
  uint32_t code = 0;
  if (!in.problem.empty() || !in.header.isRequest()) {
    m.header.entryType = ENTRY_ERROR;
    m.header.returnCode = CODE_BROKEN_REQUEST;
    return m;
  }
  if (state.faults.take("rrp.error", &code)) {
    m.header.entryType = ENTRY_ERROR;
    m.header.returnCode = code;
    return m;
  }
  HandlerChoice c = state.handlers.choose(in.header.pgmName, in.header.functionId);
  if (c.kind == HandlerChoice::ErrorRecord) {
    m.header.entryType = ENTRY_ERROR;
    m.header.returnCode = c.code;
    return m;
  }
  m.header.entryType = ENTRY_RETURN;
  if (c.kind == HandlerChoice::ObjectService) {
    // Requests run as the store's user (the seed file names it; the
    // sample's is the profile the start program reports).
    auto store = state.objectStore();
    objects::ObjectHooks hooks;
    hooks.takeFault = [&state](const std::string& name, uint32_t* value) { return state.faults.take(name, value); };
    hooks.log = [&state](const std::string& line) { state.log.line(line); };
    objects::ObjectReply r = objects::handleObjectRequest(*store, std::string(), in.header.functionId,
                                                          in.header.dataVersion,
                                                          std::vector<uint8_t>(in.data.begin(), in.data.end()),
                                                          &hooks);
    m.header.returnCode = r.returnCode;
    m.header.dataVersion = r.dataVersion;
    m.data.assign(r.data.begin(), r.data.end());
    return m;
  }
  // The remaining kinds send the request's own data and version back, with the chosen code for
  // ReturnCode and 0 otherwise.
  m.header.returnCode = c.kind == HandlerChoice::ReturnCode ? c.code : 0;
  m.header.dataVersion = in.header.dataVersion;
  m.data = in.data;
  return m;
}

}  // namespace

uint32_t writeFreeProcessorEntry(ServerState& state, const QueueName& queue) {
  std::vector<WireRecord> records{WireRecord{toServerChars("FFFFFFFFFFFF"), toServerChars("RRP FREE")}};
  // The mutation works on the list before anything is written, which is why a loop writes what
  // starts as a single entry.
  if (auto mutation = state.mutator.draw(EventClass::FreeProcessorEntry, records[0].bytes, 1, false)) {
    mutation->onRecords(records);
    state.mutator.applied(*mutation, queue.text());
  }
  for (const auto& r : records) {
    uint32_t rc = state.store.write(queue, r.key, r.bytes);
    if (rc != DQ_OK) return rc;
  }
  return DQ_OK;
}

uint32_t serveOneRequest(ServerState& state, const QueueName& queue, int64_t waitMs,
                         const std::function<bool()>& abandoned) {
  // Keys on the queue are in server characters, so the letter is converted once here and compared
  // as a raw byte.
  const char requestFirst = toServerChars("A")[0];
  const auto isFirstRecord = [requestFirst](const std::string& k) { return !k.empty() && k[0] == requestFirst; };
  // Later records are looked up under this request's own id, which keeps them apart from those of
  // another request on the queue.
  const auto laterKeyOf = [](const std::string& firstKey) { return toServerChars("B") + firstKey.substr(1); };
  IncomingMessage in;
  uint32_t rc = readMessage(state.store, queue, isFirstRecord, "first byte 'A'", laterKeyOf, waitMs, in, abandoned);
  // No request was taken, so no free entry is written either.
  if (rc != DQ_OK) return rc;
  const std::string ridPc = toPcChars(in.firstKey.substr(1));
  std::string line = "RRP " + queue.text() + " request id=" + ridPc + " pgm=" + in.header.pgmName +
                     " function=" + std::to_string(in.header.functionId) + " version=" +
                     std::to_string(in.header.dataVersion) + " total=" + std::to_string(in.header.totalData);
  if (!in.problem.empty()) line += " broken: " + in.problem;
  state.log.line(line);
  if (state.faults.take("rrp.no_answer")) {
    state.log.line("RRP " + queue.text() + " id=" + ridPc + " left unanswered (fault)");
  } else {
    OutgoingMessage m = answerFor(state, in, ridPc);
    state.log.line("RRP " + queue.text() + " answer id=" + ridPc + " key=" + toHex(m.firstKey) + " type=" +
                   m.header.entryType + " rc=" + std::to_string(m.header.returnCode) +
                   " len=" + std::to_string(m.data.size()));
    QueueAttributes a;
    // The record limit is fetched only now; if the queue was deleted while the handler ran, no
    // answer is written.
    if (state.store.attributes(queue, &a) == DQ_OK) writeMessage(state.store, state.faults, "rrp.", queue, a.maxRecLen, m, &state.mutator, EventClass::Answer);
  }
  // Follows the answer, so the PC does not see the processor as free before the answer is queued.
  // Broken and unanswered requests get here too.
  if (!state.faults.take("rrp.keep_token")) writeFreeProcessorEntry(state, queue);
  return DQ_OK;
}

void startRequestProcessors(ServerState& state, const QueueName& queue, uint32_t count) {
  state.noteProcessorsStarted(queue.system, count);
  for (uint32_t i = 0; i < count; ++i) {
    // Copied before the thread starts, so a later change of state.generation marks this thread as
    // stale. The queue name is copied as well, because the detached thread outlives this call;
    // state is held by reference and has to outlive the thread.
    const uint32_t generation = state.generation;
    std::thread([&state, queue, generation] {
      const auto stale = [&state, generation] { return state.generation != generation; };
      for (;;) {
        uint32_t rc = serveOneRequest(state, queue, -1, stale);
        if (rc != DQ_OK && rc != DQ_NO_DATA) break;
        // Catches a reset that came while a request was being served, when the wait inside the
        // read could not notice it.
        if (stale()) break;
      }
    }).detach();
  }
}
