// The server's objects, kept in memory: ids, types, names, containers,
// owners, attributes, authorities and thumbnails, plus the devices and
// connectors of the server's configuration.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace objects {

constexpr size_t kObjectIdLength = 20;
constexpr size_t kUserNameLength = 10;
constexpr size_t kTypeLength = 8;
constexpr size_t kNameLength = 50;

enum AuthorityCode : uint16_t {
  kAuthorityNone = 0,
  kAuthorityAll = 1,
  kAuthorityChange = 2,
  kAuthorityUse = 3,
  kAuthorityExclude = 4,
  kAuthorityUserDefined = 5,
  kAuthorityList = 6,
};

// Bits of a user's authority to an object, as the records and function 8
// report them.
enum AuthorityBit : uint32_t {
  kBitOperational = 0x01,
  kBitManagement = 0x02,
  kBitExistence = 0x04,
  kBitRead = 0x08,
  kBitAdd = 0x10,
  kBitUpdate = 0x20,
  kBitDelete = 0x40,
};

// The word for a code ("*ALL", ...), and back; nothing for an unknown one.
std::optional<std::string> authorityWord(uint16_t code);
std::optional<uint16_t> authorityFromWord(const std::string& word);
uint32_t authorityBits(uint16_t code);

// The object types the server keeps ("UGC", "UMDA", ... and the shadow "US").
bool isKnownObjectType(const std::string& type);

using AuthorityEntries = std::vector<std::pair<std::string, uint16_t>>;

// A device-independent bitmap as stored: the fields of its info header
// (fields beyond the header size are zero) and everything behind it.
struct Thumbnail {
  uint32_t headerSize = 0;
  uint32_t width = 0;
  uint32_t height = 0;
  uint16_t planes = 0;
  uint16_t bitsPerPixel = 0;
  std::array<uint32_t, 6> imageInfo{};  // compression .. colours important
  std::array<uint16_t, 4> units{};      // units, reserved, recording, rendering
  std::array<uint32_t, 4> extra{};      // size 1, size 2, colour encoding, identifier
  std::vector<uint8_t> bits;            // colour table and bits
  size_t size() const { return headerSize + bits.size(); }
};

struct ServerObject {
  std::string id;
  std::string type;  // blank-padded to 8 characters
  std::string name;
  std::string parentId;  // empty for the root container
  std::string owner;
  std::string created;  // YYYYMMDDhhmm
  std::string changed;  // YYYYMMDDhhmmss00
  std::map<uint16_t, std::string> values;               // single texts
  std::map<uint16_t, std::vector<std::string>> lists;   // multi-valued texts
  std::vector<uint8_t> searchCriteria;                  // raw record, as the PC stored it
  std::string authorizationList;
  AuthorityEntries authorities;  // user (or "*PUBLIC") and code
  std::optional<Thumbnail> thumbnail;

  bool isContainer() const;
  bool isShadow() const;
  bool isKey() const;
  bool holdsData() const;  // digital media objects have data files
  const std::string& value(uint16_t attribute) const;  // empty when not set
};

struct DeviceEntry {
  std::string text;  // 36 characters: a 16-character head and the rest
  int32_t type = 0;
  char flag = 'N';
  std::string text2;  // 26
  std::string text3;  // 50
};

struct ConnectorEntry {
  std::string text;  // 36
  uint32_t value = 0;
  char first = ' ';
  char second = ' ';
};

class ObjectStore {
 public:
  ObjectStore();

  // Held by the request entry for the whole of one request.
  std::mutex& mutex() { return mutex_; }

  ServerObject* find(const std::string& id);
  const ServerObject* find(const std::string& id) const;
  const std::string& rootId() const { return rootId_; }
  // Adds an object whose id is set; the first one without a parent becomes
  // the root container. False when the id is taken or not 20 characters.
  bool add(ServerObject object);
  std::string newId();
  void remove(const std::string& id);

  std::vector<ServerObject*> children(const std::string& containerId);
  // Every object below the container, depth first.
  std::vector<ServerObject*> descendants(const std::string& containerId);
  std::vector<ServerObject*> all();
  // The object of that name in the container, other than exceptId.
  const ServerObject* nameInContainer(const std::string& containerId, const std::string& name,
                                      const std::string& exceptId = {}) const;
  bool isInside(const std::string& id, const std::string& containerId) const;

  uint16_t authorityOf(const ServerObject& object, const std::string& user) const;
  uint32_t bitsOf(const ServerObject& object, const std::string& user) const {
    return authorityBits(authorityOf(object, user));
  }

  std::string timestamp() const;  // 16 characters, YYYYMMDDhhmmss00
  void touch(ServerObject& object) const { object.changed = timestamp(); }

  std::map<std::string, AuthorityEntries> authorizationLists;
  std::string defaultUser = "QUSER";
  std::vector<DeviceEntry> devices;
  std::vector<ConnectorEntry> connectors;
  std::function<std::time_t()> clock;
  // Host folders of the folder share (the repository files) and of the
  // optical storage; empty when the server keeps no files.
  std::string shareRoot;
  std::string opticalRoot;

 private:
  std::mutex mutex_;
  std::vector<std::unique_ptr<ServerObject>> objects_;
  std::string rootId_;
  unsigned long long nextId_ = 1;
};

}  // namespace objects
