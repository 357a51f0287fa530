// The windows and files that script steps name, and the words for them.
#pragma once
#include <windows.h>

#include <string>

namespace mmhost {

class Host;

// The window a step names (panel, palette, editor, host or a caption of a
// window of the thread); 0 when there is none. *words says which it is.
HWND namedWindow(Host& host, const std::string& name, std::string* words);
// The visible top-level window of the thread with exactly the caption.
HWND windowWithCaption(const std::string& caption);
// A command or control id with its name where it has one: "2015 (Play)".
std::string idInWords(int id);

}  // namespace mmhost
