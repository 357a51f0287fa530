// The text form of the settings store: sections of {key, value} entries,
// kept line by line so that a rewrite changes only what it must.
#pragma once
#include <string>
#include <utility>
#include <vector>

using SettingsEntries = std::vector<std::pair<std::string, std::string>>;

class SettingsFile {
 public:
  static SettingsFile parse(const std::string& text);
  std::string text() const;

  // False when no header of the section is there.
  bool readSection(const std::string& section, SettingsEntries* pEntries) const;
  void replaceSection(const std::string& section, const SettingsEntries& entries);
  // Every entry of the key gets the value; with none, one is appended.
  void setKey(const std::string& section, const std::string& key, const std::string& value);

 private:
  struct Line {
    enum Kind { Header, Entry, Other } kind;
    std::string text;     // the whole line as stored
    std::string section;  // Header: its name; Entry: the section it is in
    std::string key, value;
  };
  static Line header(const std::string& section);
  static Line entry(const std::string& section, const std::string& key, const std::string& value);
  size_t endOfSection(size_t headerIndex) const;
  std::vector<Line> lines_;
};

// Texts that would change the structure of the file are refused.
bool isValidSectionName(const char* psz);
bool isValidKey(const char* psz);
bool isValidValue(const char* psz);
