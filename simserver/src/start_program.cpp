#include "start_program.h"

#include <chrono>
#include <thread>

#include "bytes.h"
#include "request_processor.h"
#include "server_chars.h"

const char* const STATION_USER_PROFILE = "QRVNUSER";
const char* const STATION_QUEUE_LIBRARY = "QRVNDQLIB";
const char* const STATION_DEFAULT_QUEUE = "QRVNPCQ";

namespace {

enum { STATION_INFO_SIZE = 34, STARTED_SIZE = 9, TERMINATED_SIZE = 9 };
enum { FIELD = 11 };

// A terminated text in server characters in an 11-byte field; with
// unterminated set the field is filled to its last byte instead.
void putField(std::string& record, size_t offset, const std::string& pc, bool unterminated) {
  std::string text = pc.substr(0, FIELD - 1);
  if (unterminated) text.resize(FIELD, 'X');
  record.replace(offset, text.size(), toServerChars(text));
}

}  // namespace

std::optional<std::string> StartProgram::onMessage(const std::string& message) {
  state_.log.line("PI " + system_ + " RECV " + toHex(message));
  if (message.size() < 5 || static_cast<unsigned char>(message[2]) != 0x12 ||
      static_cast<unsigned char>(message[3]) != 0xFF ||
      ((static_cast<unsigned char>(message[0]) << 8) | static_cast<unsigned char>(message[1])) != static_cast<int>(message.size())) {
    state_.log.line("PI " + system_ + " message not framed as length, 12 FF, record: ignored");
    return std::nullopt;
  }
  const std::string record = message.substr(4);
  switch (record[0]) {
    case 1: return onInit(record);
    case 2: return onStart(record);
    case 3: {
      std::string reply(TERMINATED_SIZE, '\0');
      reply[0] = 3;
      return answer(reply);
    }
    default:
      state_.log.line("PI " + system_ + " unknown record type " + std::to_string(record[0]) + ": ignored");
      return std::nullopt;
  }
}

std::optional<std::string> StartProgram::onInit(const std::string& record) {
  std::string proposed = trimObjectName(pcTextOfField(record, 17, FIELD)).substr(0, 8);
  sysId_ = pcTextOfField(record, 32, 4);
  const bool unterminated = state_.faults.take("pi.unterminated");
  std::string reply(STATION_INFO_SIZE, '\0');
  reply[0] = 1;
  putField(reply, 1, STATION_USER_PROFILE, unterminated);
  putField(reply, 12, STATION_QUEUE_LIBRARY, unterminated);
  putField(reply, 23, proposed.empty() ? STATION_DEFAULT_QUEUE : proposed, unterminated);
  state_.log.line("START " + system_ + " init: proposed queue '" + proposed + "' system id '" + sysId_ + "'");
  return answer(reply);
}

std::optional<std::string> StartProgram::onStart(const std::string& record) {
  const uint32_t count = readBE32(record, 2);
  QueueName queue{system_, trimObjectName(pcTextOfField(record, 6, FIELD)),
                  trimObjectName(pcTextOfField(record, 17, FIELD))};
  const uint32_t maxRecLen = readBE32(record, 28);
  const bool isPublic = record.size() > 36 && record[36] == 2;
  uint32_t code = 0;
  QueueAttributes a;
  if (state_.faults.take("pi.server_code", &code)) {
    state_.log.line("START " + system_ + " refuses with code " + std::to_string(code) + " (fault)");
  } else if (state_.store.attributes(queue, &a) != DQ_OK || a.maxRecLen != maxRecLen || a.order != DQ_ORDER_KEYED ||
             a.keySize != 12 || a.authority != (isPublic ? 2u : 1u) || a.forceToStorage != 0 || a.senderId != 0) {
    code = START_CODE_QUEUE_NOT_READY;
    state_.log.line("START " + system_ + " queue " + queue.text() + " missing or not set up as asked");
  }
  std::string reply(STARTED_SIZE, '\0');
  reply[0] = 2;
  putBE32(reply, 1, code);
  if (code == 0) {
    if (pcId_.empty()) pcId_ = state_.nextPcId();
    reply.replace(5, 3, toServerChars(pcId_));
    state_.log.line("START " + system_ + " " + std::to_string(count) + " request processor(s) for " + queue.text() +
                    " pc id " + pcId_);
    std::string sysId = pcTextOfField(record, 32, 4);
    state_.rememberStation(system_, PcStation{queue, sysId.empty() ? sysId_ : sysId});
    startRequestProcessors(state_, queue, count);
  }
  auto sent = answer(reply);
  if (code == 0) giveTokens(queue, count);
  return sent;
}

void StartProgram::giveTokens(const QueueName& queue, uint32_t count) {
  if (state_.faults.take("pi.withhold_tokens")) {
    state_.log.line("START " + system_ + " withholds the free-processor entries (fault)");
    return;
  }
  uint32_t lateMs = 0;
  if (state_.faults.take("pi.late_tokens", &lateMs)) {
    ServerState* state = &state_;
    const uint32_t generation = state_.generation;
    std::thread([state, queue, count, lateMs, generation] {
      std::this_thread::sleep_for(std::chrono::milliseconds(lateMs));
      if (state->generation != generation) return;
      for (uint32_t i = 0; i < count; ++i) writeFreeProcessorEntry(*state, queue);
    }).detach();
    return;
  }
  for (uint32_t i = 0; i < count; ++i) writeFreeProcessorEntry(state_, queue);
}

std::optional<std::string> StartProgram::answer(std::string reply) {
  if (state_.faults.take("pi.no_answer")) {
    state_.log.line("PI " + system_ + " answer withheld (fault)");
    return std::nullopt;
  }
  if (state_.faults.take("pi.wrong_type")) reply[0] = static_cast<char>(reply[0] == 1 ? 2 : 1);
  if (state_.faults.take("pi.short")) reply.resize(2);
  std::optional<std::string> sent = reply;
  if (auto mutation = state_.mutator.draw(EventClass::Conversation, reply, 1, false)) {
    mutation->onConversation(sent);
    state_.mutator.applied(*mutation, "PI " + system_);
  }
  if (!sent) return sent;
  state_.log.line("PI " + system_ + " SEND " + toHex(*sent));
  return sent;
}
