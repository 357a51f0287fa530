// The host's script mode (--script FILE): one step per line, run in order
// against the host's windows; each step prints one line in plain words.
//
//   # a comment                  say TEXT
//   open OBJECT-ID               member-file OBJECT-ID ID:NUMBER:START[:MS[:X,Y[:W,H]]]...
//   command WINDOW ID            click WINDOW ID
//   select WINDOW LIST-ID ROW... (rows from 1; "all" or "none")
//   notify WINDOW CONTROL-ID click|dblclk|CODE
//   track WINDOW TRACKBAR-ID POSITION
//   drop WINDOW OBJECT-ID...     (server objects dropped on a sequence editor)
//   close WINDOW                 screenshot WINDOW NAME
//   remember FILE                pause MS
//   wait state N [MS] | wait window "CAPTION" [MS] | wait gone WINDOW [MS] | wait file FILE [MS]
//   check state N | check moved | check attributes | check rows N
//   check cell ROW COLUMN "TEXT" | check modified 0|1 | check open WINDOW
//   check caption WINDOW "TEXT"
//   check file-size FILE N | check file-unchanged FILE
//
// WINDOW is panel, palette, editor, host or a "caption" of a window of the
// host; FILE is member-file (the last opened sequence's) or a path; COLUMN
// is number, name, kind, start, duration, position or size.
//
// The dialogs and message boxes that a step opens are answered by the
// lines after it that begin with '>', one per window, in the order they
// come (the UI harness's script), for example
//
//   command panel 2086
//   > window "Object Settings for Audio": screenshot audio-settings; press ok
//
// with the matches window "CAPTION", starting "PREFIX", box "TEXT" and
// any-box, and the actions screenshot NAME, click ID, command ID,
// set-text ID "TEXT", answer ok|yes|no|cancel|ID, press ok|cancel|apply,
// page N, select ID INDEX and end RESULT. A window that no line expects
// fails the step and is closed.
#pragma once
#include <string>
#include <vector>

namespace mmhost {

class Host;

struct DialogLine {
  int line = 0;
  std::string match;   // window, starting, box or any-box
  std::string text;
  std::vector<std::vector<std::string>> actions;
};

struct ScriptStep {
  int line = 0;
  std::vector<std::string> words;
  std::string text;  // the line after its first word, as written
  std::vector<DialogLine> dialogs;
};

// The steps of the file; false with the reason (a line that cannot be
// read).
bool readScript(const std::string& path, std::vector<ScriptStep>* steps, std::string* why);
// Splits a line into words; a text in double quotes is one word.
std::vector<std::string> splitWords(const std::string& line);

// Runs the steps; the number of steps that failed.
int runScript(Host& host, const std::vector<ScriptStep>& steps);

}  // namespace mmhost
