#include "mutation.h"

#include <algorithm>
#include <sstream>

#include "bytes.h"
#include "records.h"
#include "server_chars.h"

namespace {

const char* const KIND_NAMES[] = {
    "header.zero",     "header.max",       "header.off_by_one",    "header.disagree", "header.type",
    "header.key",      "header.version",   "record.truncate",      "record.duplicate", "record.reorder",
    "record.drop",     "packet.length",    "packet.format",        "packet.code_point", "stream.length_large",
    "stream.length_small", "stream.length_negative", "stream.count", "text.unterminated", "text.longest",
    "text.unmapped",   "path.dotdot",      "path.drive",           "path.device",     "path.259",
    "path.260",
};
static_assert(sizeof KIND_NAMES / sizeof KIND_NAMES[0] == static_cast<size_t>(MutationKind::Count),
              "one name per kind");

uint64_t splitmix(uint64_t x) {
  x += 0x9E3779B97F4A7C15ull;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
  return x ^ (x >> 31);
}

// The generator of one event: the seed and the event's index alone decide it.
uint64_t eventSeed(uint64_t seed, uint64_t index) { return splitmix(seed ^ splitmix(index)); }

// A packet of a parameter stream in the server's form: {u32 length with
// the 8-byte head, u16 format, u16 item id, body}.
struct PacketAt {
  size_t offset;
  uint32_t length;
  uint16_t format, item;
};
enum { PACKET_HEAD = 8, FORMAT_TEXT = 1, FORMAT_U16 = 2, FORMAT_U32 = 3 };

uint16_t readBE16(const std::string& s, size_t at) {
  return static_cast<uint16_t>((static_cast<uint8_t>(s[at]) << 8) | static_cast<uint8_t>(s[at + 1]));
}
void putBE16(std::string& s, size_t at, uint16_t v) {
  s[at] = static_cast<char>(v >> 8);
  s[at + 1] = static_cast<char>(v);
}

// The packets, when the data is a sound stream of at least one packet.
std::vector<PacketAt> packetsOf(const std::string& data) {
  std::vector<PacketAt> out;
  size_t at = 0;
  while (at < data.size()) {
    if (data.size() - at < PACKET_HEAD) return {};
    uint32_t len = readBE32(data, at);
    if (len < PACKET_HEAD || len > data.size() - at) return {};
    out.push_back(PacketAt{at, len, readBE16(data, at + 4), readBE16(data, at + 6)});
    at += len;
  }
  return out;
}

bool isNumeric(const PacketAt& p) {
  return (p.format == FORMAT_U16 && p.length >= PACKET_HEAD + 2) || (p.format == FORMAT_U32 && p.length >= PACKET_HEAD + 4) ||
         (p.format == 0 && (p.length == PACKET_HEAD + 2 || p.length == PACKET_HEAD + 4));
}
bool isText(const PacketAt& p) { return p.format == FORMAT_TEXT; }

template <class Pred>
std::vector<PacketAt> packetsWhere(const std::string& data, Pred pred) {
  std::vector<PacketAt> all = packetsOf(data), out;
  for (const auto& p : all)
    if (pred(p)) out.push_back(p);
  return out;
}

// Offsets of a record header's numbers: request or return form.
struct HeaderFields {
  size_t version, total, length, left, code;  // code: the return code, or a request's function id
};
std::optional<HeaderFields> headerFieldsOf(const std::string& record) {
  if (record.size() < RECORD_HEADER_SIZE) return std::nullopt;
  if (record.compare(0, 10, toServerChars(ENTRY_REQUEST)) == 0) return HeaderFields{36, 40, 44, 48, 32};
  return HeaderFields{16, 20, 24, 28, 12};
}

std::string pathOfLength(size_t n) {
  std::string p = "C:\\QRVN\\logs\\";
  while (p.size() < n) p += (p.size() % 40 == 39) ? '\\' : 'A';
  p.resize(n);
  if (p.back() == '\\') p.back() = 'A';
  return p;
}

const char UNMAPPED_BYTES[] = {0x00, 0x3F, 0x41, static_cast<char>(0xCA), static_cast<char>(0xFF), 0x15, 0x25, 0x07};

}  // namespace

const char* mutationKindName(MutationKind k) {
  size_t i = static_cast<size_t>(k);
  return i < static_cast<size_t>(MutationKind::Count) ? KIND_NAMES[i] : "?";
}

const char* eventClassName(EventClass c) {
  switch (c) {
    case EventClass::Answer: return "answer";
    case EventClass::ServerRequest: return "server-request";
    case EventClass::FreeProcessorEntry: return "free-processor-entry";
    case EventClass::Conversation: return "conversation";
  }
  return "?";
}

bool parseEventClasses(const std::string& commaList, std::set<EventClass>& out) {
  out.clear();
  std::istringstream in(commaList);
  for (std::string word; std::getline(in, word, ',');) {
    bool any = false;
    for (EventClass c : {EventClass::Answer, EventClass::ServerRequest, EventClass::FreeProcessorEntry,
                         EventClass::Conversation})
      if (word == eventClassName(c)) {
        out.insert(c);
        any = true;
      }
    if (!any) return false;
  }
  return !out.empty();
}

bool parseMutationKinds(const std::string& commaList, std::set<MutationKind>& out) {
  out.clear();
  std::istringstream in(commaList);
  for (std::string word; std::getline(in, word, ',');) {
    bool any = false;
    for (size_t i = 0; i < static_cast<size_t>(MutationKind::Count); ++i) {
      const std::string name = KIND_NAMES[i];
      if (word == "all" || name == word || name.compare(0, word.size() + 1, word + ".") == 0) {
        out.insert(static_cast<MutationKind>(i));
        any = true;
      }
    }
    if (!any) return false;
  }
  return !out.empty();
}

std::vector<MutationKind> applicableKinds(EventClass cls, const std::string& data, size_t records, bool hasPaths) {
  using K = MutationKind;
  std::vector<K> k;
  switch (cls) {
    case EventClass::FreeProcessorEntry:
      return {K::RecordTruncate, K::RecordDuplicate, K::RecordDrop, K::HeaderKey};
    case EventClass::Conversation: {
      k = {K::RecordDrop, K::HeaderType};
      if (data.size() > 1) k.push_back(K::RecordTruncate);
      if (!data.empty() && (data[0] == 1 || data[0] == 2)) k.insert(k.end(), {K::TextUnterminated, K::TextUnmapped});
      if (data.size() >= 5 && data[0] == 2) k.insert(k.end(), {K::HeaderZero, K::HeaderMax, K::HeaderOffByOne});
      return k;
    }
    case EventClass::Answer:
    case EventClass::ServerRequest:
      break;
  }
  k = {K::HeaderZero,    K::HeaderMax,       K::HeaderOffByOne, K::HeaderDisagree, K::HeaderType,
       K::HeaderKey,     K::HeaderVersion,   K::RecordTruncate, K::RecordDuplicate, K::RecordDrop};
  if (records > 1) k.push_back(K::RecordReorder);
  const std::vector<PacketAt> packets = packetsOf(data);
  if (!packets.empty())
    k.insert(k.end(), {K::PacketLength, K::PacketFormat, K::PacketCodePoint, K::StreamLengthLarge,
                       K::StreamLengthSmall, K::StreamLengthNegative});
  if (std::any_of(packets.begin(), packets.end(), isNumeric)) k.push_back(K::StreamCount);
  if (std::any_of(packets.begin(), packets.end(), isText)) {
    k.insert(k.end(), {K::TextUnterminated, K::TextLongest, K::TextUnmapped});
    if (cls == EventClass::ServerRequest && hasPaths)
      k.insert(k.end(), {K::PathDotDot, K::PathDrive, K::PathDevice, K::Path259, K::Path260});
  }
  return k;
}

Mutation::Mutation(MutationKind kind, uint64_t index, uint64_t seed, EventClass cls)
    : kind_(kind), index_(index), cls_(cls), rng_(eventSeed(seed, index) ^ 0x5A5A5A5Aull) {}

void Mutation::onData(std::string& data) {
  using K = MutationKind;
  std::ostringstream d;
  switch (kind_) {
    case K::PacketLength:
    case K::PacketFormat:
    case K::PacketCodePoint:
    case K::StreamLengthLarge:
    case K::StreamLengthSmall:
    case K::StreamLengthNegative: {
      std::vector<PacketAt> ps = packetsOf(data);
      if (ps.empty()) return;
      const PacketAt p = ps[pick(static_cast<uint32_t>(ps.size()))];
      const size_t rest = data.size() - p.offset;
      uint32_t len = p.length;
      if (kind_ == K::PacketLength) {
        const uint32_t delta = 1 + pick(7);
        len = pick(2) ? len + delta : (len > delta ? len - delta : len + delta);
      } else if (kind_ == K::StreamLengthLarge) {
        const uint32_t choices[] = {static_cast<uint32_t>(rest + 1), static_cast<uint32_t>(rest + 1 + pick(4096)),
                                    0x10000u, 0x7FFFFFFFu};
        len = choices[pick(4)];
      } else if (kind_ == K::StreamLengthSmall) {
        len = pick(PACKET_HEAD);
      } else if (kind_ == K::StreamLengthNegative) {
        const uint32_t choices[] = {0xFFFFFFFFu, 0x80000000u, 0xFFFFFFF8u, 0x80000000u | pick(0x10000)};
        len = choices[pick(4)];
      }
      if (kind_ == K::PacketFormat) {
        const uint16_t choices[] = {4, 0xFFFF, static_cast<uint16_t>((p.format + 1 + pick(3)) % 4), 0x8000};
        uint16_t f = choices[pick(4)];
        putBE16(data, p.offset + 4, f);
        d << "item " << p.item << " format " << p.format << "->" << f;
      } else if (kind_ == K::PacketCodePoint) {
        const uint16_t choices[] = {0, 0xFFFF, static_cast<uint16_t>(p.item + 1), static_cast<uint16_t>(p.item - 1),
                                    static_cast<uint16_t>(pick(0x10000))};
        uint16_t id = choices[pick(5)];
        putBE16(data, p.offset + 6, id);
        d << "item " << p.item << "->" << id;
      } else {
        putBE32(data, p.offset, len);
        d << "item " << p.item << " length " << p.length << "->" << len;
      }
      break;
    }
    case K::StreamCount: {
      std::vector<PacketAt> ps = packetsWhere(data, isNumeric);
      if (ps.empty()) return;
      const PacketAt p = ps[pick(static_cast<uint32_t>(ps.size()))];
      const bool wide = p.format == FORMAT_U32 || (p.format == 0 && p.length == PACKET_HEAD + 4);
      const size_t width = wide ? 4 : 2;
      const size_t at = p.offset + PACKET_HEAD + width * pick(static_cast<uint32_t>((p.length - PACKET_HEAD) / width));
      if (wide) {
        const uint32_t old = readBE32(data, at);
        const uint32_t choices[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x10000u, old + 1, old * 2 + 100, 0x80000000u};
        const uint32_t v = choices[pick(6)];
        putBE32(data, at, v);
        d << "item " << p.item << " number " << old << "->" << v;
      } else {
        const uint16_t old = readBE16(data, at);
        const uint16_t choices[] = {0xFFFF, 0x8000, static_cast<uint16_t>(old + 1), 0x7FFF};
        const uint16_t v = choices[pick(4)];
        putBE16(data, at, v);
        d << "item " << p.item << " number " << old << "->" << v;
      }
      break;
    }
    case K::TextUnterminated:
    case K::TextLongest:
    case K::TextUnmapped:
    case K::PathDotDot:
    case K::PathDrive:
    case K::PathDevice:
    case K::Path259:
    case K::Path260: {
      std::vector<PacketAt> ps = packetsWhere(data, isText);
      if (ps.empty()) return;
      const PacketAt p = ps[pick(static_cast<uint32_t>(ps.size()))];
      std::string body = data.substr(p.offset + PACKET_HEAD, p.length - PACKET_HEAD);
      const std::string x = toServerChars("X");
      if (kind_ == K::TextUnterminated) {
        // Padding and zero bytes become characters, and more follow.
        for (char& c : body)
          if (c == 0 || c == 0x40) c = x[0];
        body.append(1 + pick(32), x[0]);
      } else if (kind_ == K::TextLongest) {
        const size_t choices[] = {255, 256, 260, 1024, 4096, 65535};
        body.resize(choices[pick(6)], x[0]);
      } else if (kind_ == K::TextUnmapped) {
        if (body.empty()) body = x;
        for (uint32_t n = 1 + pick(4); n > 0; --n) body[pick(static_cast<uint32_t>(body.size()))] = UNMAPPED_BYTES[pick(8)];
      } else {
        static const char* const DOTDOT[] = {"..\\..\\..\\WINDOWS\\WIN.INI", "/../../../etc/passwd",
                                             "OBJECTS/../../OUTSIDE.TXT", "..", "STAGE\\..\\..\\X.TXT"};
        static const char* const DRIVE[] = {"C:\\WINDOWS\\SYSTEM32\\KERNEL32.DLL", "Q:\\X.TXT", "D:X.TXT",
                                            "\\\\HOST\\SHARE\\X.TXT", "C:"};
        static const char* const DEVICE[] = {"CON", "NUL", "COM1", "LPT1.TXT", "AUX", "PRN", "\\\\.\\PHYSICALDRIVE0"};
        std::string path;
        if (kind_ == K::PathDotDot) path = DOTDOT[pick(5)];
        else if (kind_ == K::PathDrive) path = DRIVE[pick(5)];
        else if (kind_ == K::PathDevice) path = DEVICE[pick(7)];
        else path = pathOfLength(kind_ == K::Path259 ? 259 : 260);
        body = toServerChars(path);
        d << "path '" << (path.size() > 40 ? path.substr(0, 40) + "..." : path) << "' ";
      }
      std::string packet(PACKET_HEAD, '\0');
      putBE32(packet, 0, static_cast<uint32_t>(PACKET_HEAD + body.size()));
      putBE16(packet, 4, p.format);
      putBE16(packet, 6, p.item);
      data.replace(p.offset, p.length, packet + body);
      d << "item " << p.item << " text of " << (p.length - PACKET_HEAD) << "->" << body.size() << " bytes";
      break;
    }
    default:
      return;
  }
  detail_ = d.str();
}

void Mutation::onRecords(std::vector<WireRecord>& records) {
  using K = MutationKind;
  if (records.empty()) return;
  std::ostringstream d;
  const size_t i = pick(static_cast<uint32_t>(records.size()));
  WireRecord& r = records[i];
  d << "record " << i << " of " << records.size() << ": ";
  switch (kind_) {
    case K::HeaderZero:
    case K::HeaderMax:
    case K::HeaderOffByOne:
    case K::HeaderVersion: {
      auto f = headerFieldsOf(r.bytes);
      if (!f) return;
      const size_t fields[] = {f->version, f->total, f->length, f->left, f->code};
      const char* names[] = {"version", "total", "length", "left", "code"};
      // Zero and all bits go to a field that does not hold them already.
      std::vector<size_t> choices;
      for (size_t k = 0; k < 5; ++k) {
        const uint32_t now = readBE32(r.bytes, fields[k]);
        if (!(kind_ == K::HeaderZero && now == 0) && !(kind_ == K::HeaderMax && now == 0xFFFFFFFFu)) choices.push_back(k);
      }
      if (choices.empty()) return;
      const size_t which = kind_ == K::HeaderVersion ? 0 : choices[pick(static_cast<uint32_t>(choices.size()))];
      const uint32_t old = readBE32(r.bytes, fields[which]);
      uint32_t v = 0;
      if (kind_ == K::HeaderMax) v = 0xFFFFFFFFu;
      else if (kind_ == K::HeaderOffByOne) v = pick(2) ? old + 1 : old - 1;
      else if (kind_ == K::HeaderVersion) {
        const uint32_t choices[] = {0, 2, 0xFFFF, 0xFFFFFFFFu, old + 1};
        v = choices[pick(5)];
      }
      putBE32(r.bytes, fields[which], v);
      d << names[which] << " " << old << "->" << v;
      break;
    }
    case K::HeaderDisagree: {
      auto f = headerFieldsOf(r.bytes);
      if (!f) return;
      const size_t fields[] = {f->total, f->length, f->left};
      const char* names[] = {"total", "length", "left"};
      const size_t which = pick(3);
      const uint32_t old = readBE32(r.bytes, fields[which]);
      const uint32_t v = old + 1 + pick(64);
      putBE32(r.bytes, fields[which], v);
      d << names[which] << " " << old << "->" << v << ", the others kept";
      break;
    }
    case K::HeaderType: {
      if (r.bytes.size() < 10) return;
      static const char* const TYPES[] = {"KDX/JRV001", "KDX/JRV002", "KDX/JRV000", "KDX/JRV003", "XXXXXXXXXX"};
      std::string t = TYPES[pick(5)];
      if (r.bytes.compare(0, 10, toServerChars(t)) == 0) t = "KDX/JRV009";
      r.bytes.replace(0, 10, toServerChars(t));
      d << "type -> " << t;
      break;
    }
    case K::HeaderKey: {
      if (r.key.empty()) return;
      const size_t at = pick(static_cast<uint32_t>(r.key.size()));
      const std::string old = toPcChars(r.key);
      std::string pc = old;
      pc[at] = pc[at] == 'Q' ? 'R' : 'Q';
      r.key = toServerChars(pc);
      d << "key " << old << " -> " << pc;
      break;
    }
    case K::RecordTruncate: {
      if (r.bytes.empty()) return;
      // Inside the header as often as inside the data.
      const size_t cut = pick(2) && r.bytes.size() > RECORD_HEADER_SIZE
                             ? RECORD_HEADER_SIZE + pick(static_cast<uint32_t>(r.bytes.size() - RECORD_HEADER_SIZE))
                             : pick(static_cast<uint32_t>(std::min<size_t>(r.bytes.size(), RECORD_HEADER_SIZE)));
      d << "cut " << r.bytes.size() << "->" << cut << " bytes";
      r.bytes.resize(cut);
      break;
    }
    case K::RecordDuplicate: {
      WireRecord copy = r;
      records.insert(records.begin() + static_cast<long>(i) + 1, copy);
      d << "written twice";
      break;
    }
    case K::RecordReorder: {
      if (records.size() < 2) return;
      if (pick(2)) {
        std::reverse(records.begin(), records.end());
        d << "all last first";
      } else {
        const size_t j = (i + 1) % records.size();
        std::swap(records[i], records[j]);
        d << "swapped with record " << j;
      }
      break;
    }
    case K::RecordDrop: {
      records.erase(records.begin() + static_cast<long>(i));
      d << "left out";
      break;
    }
    default:
      return;
  }
  detail_ = d.str();
}

void Mutation::onConversation(std::optional<std::string>& answer) {
  using K = MutationKind;
  if (!answer) return;
  std::string& a = *answer;
  std::ostringstream d;
  switch (kind_) {
    case K::RecordDrop:
      answer.reset();
      d << "not answered";
      break;
    case K::RecordTruncate: {
      const size_t cut = pick(static_cast<uint32_t>(a.size()));
      d << "cut " << a.size() << "->" << cut << " bytes";
      a.resize(cut);
      break;
    }
    case K::HeaderType: {
      if (a.empty()) return;
      const char choices[] = {0, 4, static_cast<char>(0xFF), static_cast<char>(a[0] == 1 ? 2 : 1), 3};
      const char t = choices[pick(5)];
      d << "type " << int(static_cast<uint8_t>(a[0])) << "->" << int(static_cast<uint8_t>(t));
      a[0] = t;
      break;
    }
    case K::HeaderZero:
    case K::HeaderMax:
    case K::HeaderOffByOne: {
      if (a.size() < 5) return;
      const uint32_t old = readBE32(a, 1);
      uint32_t v = kind_ == K::HeaderZero ? 0 : kind_ == K::HeaderMax ? 0xFFFFFFFFu : (pick(2) ? old + 1 : old - 1);
      if (kind_ == K::HeaderZero && old == 0) v = 0x8601;  // zero already: a refusal in its place
      putBE32(a, 1, v);
      d << "code " << old << "->" << v;
      break;
    }
    case K::TextUnterminated: {
      // Every text field filled to its last byte.
      const std::string x = toServerChars("X");
      for (size_t k = 1; k < a.size(); ++k)
        if (a[k] == 0) a[k] = x[0];
      d << "fields filled, no terminator";
      break;
    }
    case K::TextUnmapped: {
      if (a.size() < 2) return;
      for (uint32_t n = 1 + pick(4); n > 0; --n) a[1 + pick(static_cast<uint32_t>(a.size() - 1))] = UNMAPPED_BYTES[pick(8)];
      d << "bytes the PC does not map";
      break;
    }
    default:
      return;
  }
  detail_ = d.str();
}

void Mutator::enable(uint64_t seed, uint32_t rate, const std::set<MutationKind>& kinds,
                     const std::set<EventClass>& classes) {
  std::lock_guard<std::mutex> g(lock_);
  on_ = true;
  classes_ = classes;
  seed_ = seed;
  rate_ = rate ? rate : 1;
  kinds_ = kinds;
  events_ = mutated_ = 0;
  seen_.clear();
}

void Mutator::disable() {
  std::lock_guard<std::mutex> g(lock_);
  on_ = false;
}

bool Mutator::enabled() const {
  std::lock_guard<std::mutex> g(lock_);
  return on_;
}

std::optional<Mutation> Mutator::draw(EventClass cls, const std::string& data, size_t records, bool hasPaths) {
  std::lock_guard<std::mutex> g(lock_);
  if (!on_ || (!classes_.empty() && !classes_.count(cls))) return std::nullopt;
  const uint64_t index = events_++;
  std::mt19937_64 rng(eventSeed(seed_, index));
  if (rate_ > 1 && rng() % rate_ != 0) return std::nullopt;
  std::vector<MutationKind> candidates;
  for (MutationKind k : applicableKinds(cls, data, records, hasPaths))
    if (kinds_.count(k)) candidates.push_back(k);
  if (candidates.empty()) return std::nullopt;
  return Mutation(candidates[rng() % candidates.size()], index, seed_, cls);
}

void Mutator::applied(const Mutation& m, const std::string& where) {
  if (m.detail().empty()) return;
  uint64_t seed;
  {
    std::lock_guard<std::mutex> g(lock_);
    ++mutated_;
    seen_.insert(m.kind());
    seed = seed_;
  }
  log_("MUTATE seed=" + std::to_string(seed) + " index=" + std::to_string(m.index()) + " kind=" +
       mutationKindName(m.kind()) + " " + eventClassName(m.eventClass()) + " " + where + ": " + m.detail());
}

std::string Mutator::status() const {
  std::lock_guard<std::mutex> g(lock_);
  std::ostringstream o;
  o << "seed=" << seed_ << " rate=" << rate_ << " events=" << events_ << " mutated=" << mutated_
    << " kinds=" << seen_.size() << "/" << kinds_.size() << " seen=";
  bool first = true;
  for (MutationKind k : seen_) {
    o << (first ? "" : ",") << mutationKindName(k);
    first = false;
  }
  return o.str();
}
