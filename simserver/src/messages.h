// Writing and reading whole messages (requests or answers) as chains of
// records on a data queue, with the faults a test may ask for.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "faults.h"
#include "mutation.h"
#include "queue_store.h"
#include "records.h"

struct OutgoingMessage {
  RecordHeader header;       // type, program, function, code, version; lengths are filled in
  std::string data;
  std::string firstKey;      // server characters
  std::string laterKey;      // server characters
};

// Writes the message as records of at most maxRecLen bytes. faultPrefix
// ("rrp." for answers, "req." for the server's requests) selects the
// faults that apply: <prefix>late (ms before writing), out_of_order (the
// records last first), change_total (later records carry another total),
// drop_first, drop_later (the last record is not written), bad_lengths (the
// first record's lengths do not add up), overrun (the first record claims
// 100 bytes more than it carries, its lengths still adding up), claim_total
// (only the first record, announcing the fault's value as the total, its
// lengths adding up to it), short_record (the first record cut to the
// fault's value in bytes), bad_header (the first record names an entry
// type that is none of the three), data_version (every record claims the
// fault's value as its data version). With a mutator in mutation mode the message
// may also be mutated, as an event of the class given. Returns the first
// failing write's code.
uint32_t writeMessage(QueueStore& store, Faults& faults, const std::string& faultPrefix,
                      const QueueName& queue, uint32_t maxRecLen, const OutgoingMessage& m,
                      Mutator* mutator = nullptr, EventClass eventClass = EventClass::Answer);

struct IncomingMessage {
  RecordHeader header;     // of the first record
  std::string data;        // reassembled
  std::string firstKey;    // as read
  std::string problem;     // empty when the chain was sound
};

// Reads a first record (matched by firstMatch, within firstWaitMs) and the
// later ones (keyed laterKeyOf(first record's key), or the first record's
// key when laterKeyOf is empty; 30 s each), checking the chain. The result's code: DQ_OK with
// problem empty, DQ_OK with problem set (a broken chain: what was wrong),
// or the read's code.
uint32_t readMessage(QueueStore& store, const QueueName& queue, const QueueStore::KeyMatch& firstMatch,
                     const std::string& firstSelection,
                     const std::function<std::string(const std::string&)>& laterKeyOf, int64_t firstWaitMs,
                     IncomingMessage& out,
                     const std::function<bool()>& abandoned = nullptr);
