// In-memory dialog templates for the fixtures: a dialog of the given style,
// caption, place and size in dialog units, in MS Sans Serif 8, with its
// controls.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

namespace qrvnmm {

struct DialogItem {
  WORD id;
  std::string windowClass;  // "button", "edit", "static", "listbox", "scrollbar" or a class name
  std::string text;
  DWORD style;  // WS_CHILD | WS_VISIBLE are added
  short x, y, cx, cy;
};

class DialogTemplate {
 public:
  DialogTemplate(DWORD style, const std::string& caption, short x, short y, short cx, short cy);
  DialogTemplate& add(const DialogItem& item);
  // A window of this registered class instead of a dialog.
  DialogTemplate& ofClass(const std::string& name);
  // The template, DWORD-aligned as the dialog manager wants it.
  const DLGTEMPLATE* get();

 private:
  DWORD style_;
  std::string caption_;
  std::string class_;
  short x_, y_, cx_, cy_;
  std::vector<DialogItem> items_;
  std::vector<WORD> words_;
};

}  // namespace qrvnmm
