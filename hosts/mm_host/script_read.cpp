/*
 * Turns the text of a script into steps: the words of a line, its raw text after the first word,
 * and what the '>' lines under it expect of windows. readScript goes through the file line by
 * line, and a '>' line is added to the step read last, so its place in the file matters. Reading
 * ends at the first line that is refused, with its number in *why, and the steps read before it
 * stay in the vector. The first word of a step and the verbs of window actions are not checked
 * here.
 */
#include <fstream>

#include "script.h"

namespace mmhost {

// Quotes are dropped and join what they touch: a"b c" gives the one word ab c. The flag any tells
// an empty quoted word from no word, so "" gives an empty word while a run of blanks gives none.
std::vector<std::string> splitWords(const std::string& line) {
  std::vector<std::string> words;
  std::string word;
  bool quoted = false, any = false;
  for (char c : line) {
    if (c == '"') {
      quoted = !quoted;
      any = true;
    } else if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
      if (any) words.push_back(word);
      word.clear();
      any = false;
    } else {
      word += c;
      any = true;
    }
  }
  if (any) words.push_back(word);
  return words;
}

namespace {

// Splits at the character outside double quotes.
std::vector<std::string> splitAt(const std::string& text, char separator) {
  // Starting with one part means that halves[0] exists even for an empty text. The quotes stay in
  // the parts, for splitWords to take off.
  std::vector<std::string> parts(1);
  bool quoted = false;
  for (char c : text) {
    if (c == '"') quoted = !quoted;
    if (c == separator && !quoted)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

bool readDialogLine(const std::string& text, int line, DialogLine* d, std::string* why) {
  const std::vector<std::string> halves = splitAt(text, ':');
  const std::vector<std::string> head = splitWords(halves[0]);
  d->line = line;
  if (head.size() == 1 && head[0] == "any-box") {
    d->match = head[0];
  } else if (head.size() == 2 && (head[0] == "window" || head[0] == "starting" || head[0] == "box")) {
    d->match = head[0];
    d->text = head[1];
  } else {
    *why = "line " + std::to_string(line) + ": a '>' line begins with window \"...\", starting \"...\", box \"...\" "
           "or any-box";
    return false;
  }
  if (halves.size() > 2) {
    *why = "line " + std::to_string(line) + ": one ':' between the window and its actions";
    return false;
  }
  if (halves.size() == 2)
    for (const std::string& action : splitAt(halves[1], ';')) {
      std::vector<std::string> words = splitWords(action);
      // An action without words, as after a last ';', is dropped, so expectDialogs can read a[0]
      // unasked.
      if (!words.empty()) d->actions.push_back(words);
    }
  return true;
}

}  // namespace

bool readScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* why) {
  std::ifstream in(path.c_str());
  if (!in) {
    *why = "the script " + path + " cannot be read";
    return false;
  }
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    size_t first = text.find_first_not_of(" \t\r");
    // What passes here begins with a non-blank character, so splitWords gives at least one word
    // and the runner may read words[0].
    if (first == std::string::npos || text[first] == '#') continue;
    if (text[first] == '>') {
      if (steps->empty()) {
        *why = "line " + std::to_string(line) + ": a '>' line follows no step";
        return false;
      }
      DialogLine d;
      if (!readDialogLine(text.substr(first + 1), line, &d, why)) return false;
      steps->back().dialogs.push_back(d);
      continue;
    }
    ScriptStep s;
    s.line = line;
    s.words = splitWords(text.substr(first));
    // The text keeps its quotes and inner blanks, as "say" prints it unsplit.
    const size_t after = text.find_first_of(" \t", first);
    if (after != std::string::npos) s.text = text.substr(after + 1);
    while (!s.text.empty() && s.text.back() == '\r') s.text.pop_back();
    steps->push_back(s);
  }
  return true;
}

}  // namespace mmhost
