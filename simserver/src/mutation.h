// The mutation mode: the server corrupts its own output on purpose, so that
// a client's handling of hostile answers can be tried on cases nobody wrote
// down. Every message the server writes for a PC (an answer, a request of
// its own, a free-processor entry) and every answer of the start program is
// a numbered event; with the mode on, an event is mutated (every one, or
// one in N) by one mutation whose kind and details follow from the seed and
// the event's index alone, so that a run is reproduced by its seed. Each
// mutation is logged as "MUTATE seed=<s> index=<k> kind=<kind> ...".
#pragma once
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

enum class MutationKind {
  HeaderZero,         // a number of a record's header set to 0
  HeaderMax,          // ... to all bits set
  HeaderOffByOne,     // ... one more or one less
  HeaderDisagree,     // total, data length and bytes left no longer add up
  HeaderType,         // another record type
  HeaderKey,          // the record goes under another key (another request id)
  HeaderVersion,      // another data version
  RecordTruncate,     // a record cut short
  RecordDuplicate,    // a record written twice
  RecordReorder,      // the records of a message in another order
  RecordDrop,         // a record left out
  PacketLength,       // a data packet's length a few bytes off
  PacketFormat,       // a data packet's format changed
  PacketCodePoint,    // a data packet's item id changed
  StreamLengthLarge,  // a packet's length past the end of the stream
  StreamLengthSmall,  // a packet's length below its own head
  StreamLengthNegative,  // a packet's length negative as a signed number
  StreamCount,        // a number of the stream (a count) far beyond what it holds
  TextUnterminated,   // a text or fixed field filled to its end, no terminator
  TextLongest,        // a text made as long as its length can say, or longer than any field
  TextUnmapped,       // bytes that the PC's code page does not map
  PathDotDot,         // a path of the server's request climbing out with ".."
  PathDrive,          // ... naming a drive
  PathDevice,         // ... naming a device (CON, NUL, COM1, ...)
  Path259,            // ... of 259 characters
  Path260,            // ... of 260 characters
  Count
};

const char* mutationKindName(MutationKind k);
enum class EventClass;
const char* eventClassName(EventClass c);
// Kinds by name, or every kind whose name starts with "<word>."; "all": every kind.
bool parseMutationKinds(const std::string& commaList, std::set<MutationKind>& out);
// Event classes by name (answer, server-request, free-processor-entry, conversation).
bool parseEventClasses(const std::string& commaList, std::set<EventClass>& out);

// What an event is: the shapes differ, and so do the kinds that apply.
enum class EventClass { Answer, ServerRequest, FreeProcessorEntry, Conversation };

// A record as it goes onto a queue (key and bytes, server characters).
struct WireRecord {
  std::string key;
  std::string bytes;
};

// One mutation, drawn for one event. The writer calls onData before it cuts
// the message into records and onRecords after.
class Mutation {
 public:
  Mutation(MutationKind kind, uint64_t index, uint64_t seed, EventClass cls);
  MutationKind kind() const { return kind_; }
  uint64_t index() const { return index_; }
  EventClass eventClass() const { return cls_; }
  void onData(std::string& data);                 // data-level kinds
  void onRecords(std::vector<WireRecord>& records);  // header and record kinds
  // A start program's answer (a bare record); nothing left: not answered.
  void onConversation(std::optional<std::string>& answer);
  const std::string& detail() const { return detail_; }

 private:
  uint32_t pick(uint32_t n) { return n ? static_cast<uint32_t>(rng_() % n) : 0; }
  MutationKind kind_;
  uint64_t index_;
  EventClass cls_;
  std::mt19937_64 rng_;
  std::string detail_;
};

class Mutator {
 public:
  using Logger = std::function<void(const std::string&)>;
  explicit Mutator(Logger log) : log_(std::move(log)) {}

  // rate 1: every event; N: one in N. classes: the events that may be
  // mutated (empty: all); the others are not counted as events either.
  void enable(uint64_t seed, uint32_t rate, const std::set<MutationKind>& kinds,
              const std::set<EventClass>& classes = {});
  void disable();
  bool enabled() const;

  // The mutation of the next event, or none. data: the message's data
  // (what decides which data kinds apply); records: how many it makes.
  std::optional<Mutation> draw(EventClass cls, const std::string& data, size_t records, bool hasPaths);
  // After the writer applied the mutation: counted and logged (one that
  // found nothing to change is neither). where: the queue or conversation.
  void applied(const Mutation& m, const std::string& where);

  // "seed=<s> rate=<n> events=<n> mutated=<n> kinds=<seen>/<enabled> seen=<names>"
  std::string status() const;

 private:
  Logger log_;
  mutable std::mutex lock_;
  bool on_ = false;
  uint64_t seed_ = 0, events_ = 0, mutated_ = 0;
  uint32_t rate_ = 1;
  std::set<MutationKind> kinds_, seen_;
  std::set<EventClass> classes_;
};

// The kinds that apply to an event of that class and shape.
std::vector<MutationKind> applicableKinds(EventClass cls, const std::string& data, size_t records, bool hasPaths);
