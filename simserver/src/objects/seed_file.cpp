// The description file of sample objects that fills the store at start.
// One statement per line, '#' starts a comment, texts with blanks in
// double quotes:
//   user <profile>                         signed-on user when none is given
//   authlist <name> <user> <word>          an entry of an authorization list
//   device <type> <flag> "<36>" "<26>" "<50>"
//   devices <n> <type> <flag> <head prefix>  n devices: the head of the prefix
//                                          and a number (16 characters), the
//                                          rest "FIXTURE DEVICE <number>"
//   connector "<36>" <value> <char> <char>
//   object <id> <type>                     starts an object; the first one
//                                          without a parent is the root
//   parent <id> | name "<text>" | owner <profile> | created <YYYYMMDDhhmm>
//   authority <user> <word> | autl <name>
//   attr <id> "<value>"                    lists take one line per value
//   values <id> <n> "<prefix>"             n values "<prefix> <number>" of a
//                                          list attribute
//   criteria <hex>                         the stored attribute 1903, as bytes
//   objects <n> <id prefix> <type> "<name>"  n objects in this one: ids of the
//                                          prefix and a number (20 characters),
//                                          named "<name> <number>"
//   members <n> <id prefix>                n key members (attribute 5) of the
//                                          prefix and a number
//   thumbnail <header size> <width> <height> <bits per pixel>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "objects/attribute_table.h"
#include "objects/object_service.h"
#include "objects/repository_files.h"
#include "objects/server_stream.h"

namespace objects {
namespace {

constexpr size_t kDeviceHeadLength = 16;  // of a device's 36-character text

// The seeded objects' repository files lie in the folder share, as on a
// server that has been in use: a file that is missing there is made with a
// short text naming its object. Existing files are kept.
void provideRepositoryFiles(ObjectStore& store) {
  if (store.shareRoot.empty()) return;
  for (ServerObject* object : store.all()) {
    const std::string& path = object->value(kAttrRepositoryPath);
    auto file = path.empty() ? std::nullopt : fileBelow(store.shareRoot, path);
    std::error_code ec;
    if (!file || std::filesystem::exists(*file, ec)) continue;
    std::filesystem::create_directories(std::filesystem::path(*file).parent_path(), ec);
    std::ofstream(*file, std::ios::binary) << "Sample data of object " << object->id << " (" << path << ")\n";
  }
}

bool tokenize(const std::string& line, std::vector<std::string>& out) {
  out.clear();
  size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t' || line[i] == '\r') {
      ++i;
    } else if (line[i] == '#') {
      break;
    } else if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) return false;
      out.push_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      size_t end = line.find_first_of(" \t\r", i);
      if (end == std::string::npos) end = line.size();
      out.push_back(line.substr(i, end - i));
      i = end;
    }
  }
  return true;
}

bool number(const std::string& text, long& value) {
  try {
    size_t used = 0;
    value = std::stol(text, &used, 0);
    return used == text.size();
  } catch (...) {
    return false;
  }
}

// A number within 1..limit.
bool count(const std::string& text, long limit, long& value) {
  return number(text, value) && value >= 1 && value <= limit;
}

// The id of the n-th of numbered objects: the prefix, then the number
// padded with zeros to the id's length; empty when it does not fit.
std::string numberedId(const std::string& prefix, long n) {
  std::string digits = std::to_string(n);
  if (prefix.size() + digits.size() > kObjectIdLength) return "";
  return prefix + std::string(kObjectIdLength - prefix.size() - digits.size(), '0') + digits;
}

bool hexBytes(const std::string& text, std::vector<uint8_t>& out) {
  if (text.size() % 2) return false;
  out.clear();
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) || !std::isxdigit(static_cast<unsigned char>(text[i + 1])))
      return false;
    out.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
  }
  return true;
}

// A small grey-scale bitmap with a palette, so that the sample image has
// something to show.
Thumbnail sampleThumbnail(uint32_t headerSize, uint32_t width, uint32_t height, uint16_t bitsPerPixel) {
  Thumbnail t;
  t.headerSize = headerSize;
  t.width = width;
  t.height = height;
  t.planes = 1;
  t.bitsPerPixel = bitsPerPixel;
  size_t colours = bitsPerPixel <= 8 ? size_t(1) << bitsPerPixel : 0;
  size_t paletteEntry = headerSize == 12 ? 3 : 4;
  for (size_t c = 0; c < colours; ++c) {
    uint8_t grey = static_cast<uint8_t>(c * 255 / (colours > 1 ? colours - 1 : 1));
    for (size_t k = 0; k < paletteEntry; ++k) t.bits.push_back(k == 3 ? 0 : grey);
  }
  size_t rowBytes = ((bitsPerPixel * width + 31) / 32) * 4;
  for (uint32_t y = 0; y < height; ++y)
    for (size_t x = 0; x < rowBytes; ++x) t.bits.push_back(static_cast<uint8_t>((x * 16 + y * 8) & 0xFF));
  return t;
}

class SeedLoader {
 public:
  explicit SeedLoader(ObjectStore& store) : store_(store) {}

  bool line(const std::vector<std::string>& t, std::string& error) {
    const std::string& what = t[0];
    auto need = [&](size_t n) {
      if (t.size() == n) return true;
      error = what + " takes " + std::to_string(n - 1) + " values";
      return false;
    };
    long value = 0;
    if (what == "object") {
      if (!need(3) || !finish(error)) return false;
      current_ = ServerObject();
      current_->id = t[1];
      current_->type = padded(t[2], kTypeLength);
      if (t[1].size() != kObjectIdLength || t[2].size() > kTypeLength || !isKnownObjectType(t[2])) {
        error = "bad object id or type";
        return false;
      }
      return true;
    }
    if (what == "user") {
      if (!need(2)) return false;
      store_.defaultUser = t[1];
      return true;
    }
    if (what == "authlist") {
      if (!need(4)) return false;
      auto code = authorityFromWord(t[3]);
      if (!code) return (error = "unknown authority " + t[3]), false;
      store_.authorizationLists[t[1]].emplace_back(t[2], *code);
      return true;
    }
    if (what == "device") {
      if (!need(6) || !number(t[1], value) || t[2].size() != 1) return error = "bad device", false;
      store_.devices.push_back(DeviceEntry{t[3], static_cast<int32_t>(value), t[2][0], t[4], t[5]});
      return true;
    }
    if (what == "devices") {
      long type = 0;
      if (!need(5) || !count(t[1], 10000, value) || !number(t[2], type) || t[3].size() != 1 ||
          t[4].size() + std::to_string(value).size() > kDeviceHeadLength)
        return error = "bad devices", false;
      for (long i = 1; i <= value; ++i) {
        const std::string n = std::to_string(i);
        store_.devices.push_back(DeviceEntry{padded(t[4] + n, kDeviceHeadLength) + "FIXTURE DEVICE " + n,
                                             static_cast<int32_t>(type), t[3][0], "", ""});
      }
      return true;
    }
    if (what == "connector") {
      if (!need(5) || !number(t[2], value) || t[3].size() != 1 || t[4].size() != 1)
        return error = "bad connector", false;
      store_.connectors.push_back(ConnectorEntry{t[1], static_cast<uint32_t>(value), t[3][0], t[4][0]});
      return true;
    }
    if (!current_) return (error = what + " outside an object"), false;
    ServerObject& o = *current_;
    if (what == "parent" && need(2)) return o.parentId = t[1], true;
    if (what == "name" && need(2)) return o.name = t[1], true;
    if (what == "owner" && need(2)) return o.owner = t[1], true;
    if (what == "created" && need(2)) return o.created = t[1], true;
    if (what == "autl" && need(2)) return o.authorizationList = t[1], true;
    if (what == "authority" && need(3)) {
      auto code = authorityFromWord(t[2]);
      if (!code) return (error = "unknown authority " + t[2]), false;
      o.authorities.emplace_back(t[1], *code);
      return true;
    }
    if (what == "attr" && need(3)) {
      const AttributeInfo* info = number(t[1], value) ? findAttribute(static_cast<uint16_t>(value)) : nullptr;
      if (!info || !info->settable) return (error = "attribute " + t[1] + " cannot be set"), false;
      if (info->form == AttributeForm::List)
        o.lists[info->id].push_back(t[2]);
      else if (info->id == kAttrName)
        o.name = t[2];
      else
        o.values[info->id] = t[2];
      return true;
    }
    if (what == "values" && need(4)) {
      const AttributeInfo* info = number(t[1], value) ? findAttribute(static_cast<uint16_t>(value)) : nullptr;
      long n = 0;
      if (!info || !info->settable || info->form != AttributeForm::List || !count(t[2], 10000, n))
        return (error = "values: a count of a list attribute"), false;
      for (long i = 1; i <= n; ++i) o.lists[info->id].push_back(t[3] + " " + std::to_string(i));
      return true;
    }
    if (what == "criteria" && need(2)) {
      if (!hexBytes(t[1], o.searchCriteria)) return error = "criteria: hexadecimal bytes", false;
      return true;
    }
    if (what == "objects" && need(5)) {
      if (!count(t[1], 100000, value) || numberedId(t[2], value).empty() || t[3].size() > kTypeLength ||
          !isKnownObjectType(t[3]))
        return error = "bad numbered objects", false;
      numbered_.push_back(Numbered{t[2], padded(t[3], kTypeLength), t[4], value});
      return true;
    }
    if (what == "members" && need(3)) {
      if (!count(t[1], 100000, value) || numberedId(t[2], value).empty()) return error = "bad members", false;
      for (long i = 1; i <= value; ++i) o.lists[kAttrKeyMembers].push_back(numberedId(t[2], i));
      return true;
    }
    if (what == "thumbnail" && need(5)) {
      long size = 0, width = 0, height = 0, bpp = 0;
      if (!number(t[1], size) || !number(t[2], width) || !number(t[3], height) || !number(t[4], bpp) ||
          size < 12 || size > 64 || width <= 0 || height <= 0 || bpp <= 0 || bpp > 32)
        return error = "bad thumbnail", false;
      o.thumbnail = sampleThumbnail(static_cast<uint32_t>(size), static_cast<uint32_t>(width),
                                    static_cast<uint32_t>(height), static_cast<uint16_t>(bpp));
      if (o.thumbnail->size() > 0xFFFF) return error = "thumbnail too large", false;
      return true;
    }
    if (error.empty()) error = "unknown statement " + what;
    return false;
  }

  bool finish(std::string& error) {
    if (!current_) return true;
    ServerObject& o = *current_;
    if (o.owner.empty()) o.owner = store_.defaultUser;
    if (o.created.empty()) o.created = store_.timestamp().substr(0, 12);
    if (o.changed.empty()) o.changed = padded(o.created, 12) + "0000";
    bool ownerListed = false;
    for (const auto& e : o.authorities) ownerListed |= e.first == o.owner;
    if (!ownerListed) o.authorities.insert(o.authorities.begin(), {o.owner, kAuthorityAll});
    if (!o.parentId.empty() && !store_.find(o.parentId)) return (error = "parent " + o.parentId + " not known"), false;
    std::string id = o.id;
    const std::string created = o.created;
    if (!store_.add(std::move(o))) return (error = "object " + id + " twice, or a second root"), false;
    current_.reset();
    // The numbered objects lie in the object just added.
    for (const Numbered& n : numbered_)
      for (long i = 1; i <= n.count; ++i) {
        ServerObject child;
        child.id = numberedId(n.prefix, i);
        child.type = n.type;
        child.name = n.name + " " + std::to_string(i);
        child.parentId = id;
        child.owner = store_.defaultUser;
        child.created = created;
        child.changed = padded(created, 12) + "0000";
        child.authorities.emplace_back(child.owner, kAuthorityAll);
        if (!store_.add(std::move(child))) return (error = "numbered object " + numberedId(n.prefix, i) + " twice"), false;
      }
    numbered_.clear();
    return true;
  }

 private:
  struct Numbered {
    std::string prefix, type, name;
    long count;
  };

  ObjectStore& store_;
  std::optional<ServerObject> current_;
  std::vector<Numbered> numbered_;  // of the current object
};

}  // namespace

bool loadObjectSeedText(ObjectStore& store, const std::string& text, std::string& error) {
  SeedLoader loader(store);
  std::istringstream in(text);
  std::string line;
  std::vector<std::string> tokens;
  for (int number = 1; std::getline(in, line); ++number) {
    std::string problem;
    if (!tokenize(line, tokens))
      problem = "unclosed quote";
    else if (!tokens.empty())
      loader.line(tokens, problem);
    if (!problem.empty()) {
      error = "line " + std::to_string(number) + ": " + problem;
      return false;
    }
  }
  if (!loader.finish(error)) return false;
  if (store.rootId().empty()) {
    error = "no root container";
    return false;
  }
  provideRepositoryFiles(store);
  return true;
}

bool loadObjectSeed(ObjectStore& store, const std::string& path, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read " + path;
    return false;
  }
  std::stringstream text;
  text << file.rdbuf();
  return loadObjectSeedText(store, text.str(), error);
}

}  // namespace objects
