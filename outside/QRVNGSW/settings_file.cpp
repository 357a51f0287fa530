/*
 * Turns the settings text into a list of lines and back, and edits sections within that list.
 * Parsing marks each line as header, entry or other and keeps its full text, so comments and
 * unreadable lines survive a rewrite. Lookups go by the section name stored with each line, so a
 * section whose header occurs twice reads as one.
 */
#include "settings_file.h"

#include <string.h>

namespace {

bool hasLineEnd(const char* psz) { return strpbrk(psz, "\r\n") != nullptr; }

}  // namespace

// A ']' inside is allowed, since parse strips only the outer brackets: [A]B] gives the name A]B.
bool isValidSectionName(const char* psz) { return psz && *psz && !hasLineEnd(psz); }

bool isValidKey(const char* psz) {
  // A leading '[' could forge a header: key "[A" with value "x]" would be stored as [A=x].
  return psz && *psz && *psz != '[' && *psz != ';' && !strchr(psz, '=') && !hasLineEnd(psz);
}

// Empty is allowed, and so is '=', because parse splits at the first one: A=B=C gives key A and
// value B=C.
bool isValidValue(const char* psz) { return psz && !hasLineEnd(psz); }

SettingsFile SettingsFile::parse(const std::string& text) {
  SettingsFile file;
  std::string current;
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string raw = text.substr(pos, end - pos);
    // After a last line without a line end this passes the size of the text, which ends the loop.
    pos = end + 1;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    Line line{Line::Other, raw, {}, {}, {}};
    size_t eq = raw.find('=');
    // Tested before the entry form, so [A=B] is a header although it contains '='.
    if (raw.size() >= 2 && raw.front() == '[' && raw.back() == ']') {
      line.kind = Line::Header;
      line.section = current = raw.substr(1, raw.size() - 2);
      inSection = true;
    } else if (inSection && !raw.empty() && raw[0] != ';' && eq != std::string::npos && eq > 0) {
      line.kind = Line::Entry;
      line.section = current;
      line.key = raw.substr(0, eq);
      line.value = raw.substr(eq + 1);
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

std::string SettingsFile::text() const {
  std::string out;
  // Every line gets CR LF, so a file with bare LF ends is converted when it is rewritten.
  for (const Line& line : lines_) out += line.text + "\r\n";
  return out;
}

SettingsFile::Line SettingsFile::header(const std::string& section) {
  return {Line::Header, "[" + section + "]", section, {}, {}};
}

SettingsFile::Line SettingsFile::entry(const std::string& section, const std::string& key,
                                       const std::string& value) {
  return {Line::Entry, key + "=" + value, section, key, value};
}

size_t SettingsFile::endOfSection(size_t headerIndex) const {
  size_t i = headerIndex + 1;
  while (i < lines_.size() && lines_[i].kind != Line::Header) ++i;
  return i;
}

bool SettingsFile::readSection(const std::string& section, SettingsEntries* pEntries) const {
  bool found = false;
  pEntries->clear();
  for (const Line& line : lines_) {
    if (line.section != section) continue;
    if (line.kind == Line::Header) found = true;
    if (line.kind == Line::Entry) pEntries->emplace_back(line.key, line.value);
  }
  return found;
}

void SettingsFile::replaceSection(const std::string& section, const SettingsEntries& entries) {
  // The entries go right after the first header of the section; entries
  // under it (and under repeated headers of it) go; other lines stay.
  std::vector<Line> kept;
  size_t insertAt = std::string::npos;
  for (const Line& line : lines_) {
    // Comments and blank lines carry no section name and are of kind Other, so they are kept.
    if (line.section == section && line.kind == Line::Entry) continue;
    kept.push_back(line);
    if (line.section == section && line.kind == Line::Header && insertAt == std::string::npos)
      insertAt = kept.size();
  }
  std::vector<Line> fresh;
  if (insertAt == std::string::npos) {
    insertAt = kept.size();
    fresh.push_back(header(section));
  }
  for (const auto& e : entries) fresh.push_back(entry(section, e.first, e.second));
  // With [A], x=1, ;c, y=2 and the new entry z=3, kept is [A], ;c and insertAt is 1, which gives
  // [A], z=3, ;c.
  kept.insert(kept.begin() + insertAt, fresh.begin(), fresh.end());
  lines_ = std::move(kept);
}

void SettingsFile::setKey(const std::string& section, const std::string& key, const std::string& value) {
  bool set = false;
  size_t lastOfSection = std::string::npos;
  for (size_t i = 0; i < lines_.size(); ++i) {
    Line& line = lines_[i];
    if (line.section != section) continue;
    // Other lines do not count, so a new entry goes before the blank lines or comments that end
    // the section.
    if (line.kind == Line::Header || line.kind == Line::Entry) lastOfSection = i;
    if (line.kind == Line::Entry && line.key == key) {
      // Replaced through entry() so that the stored text changes together with the value; text()
      // writes only the former.
      line = entry(section, key, value);
      set = true;
    }
  }
  if (set) return;
  if (lastOfSection == std::string::npos) {
    lines_.push_back(header(section));
    lines_.push_back(entry(section, key, value));
  } else {
    lines_.insert(lines_.begin() + lastOfSection + 1, entry(section, key, value));
  }
}
