/*
 * Turns a dialog description into the run of 16-bit words that the dialog manager reads. The
 * setters only store the values; get() writes header, caption, font and controls afresh into
 * words_ and returns a pointer into that vector, which holds only until the next get() or the end
 * of the object.
 */
#include "dialog_template.h"

namespace qrvnmm {

namespace {

void text(std::vector<WORD>& w, const std::string& s) {
  // The cast through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
  for (char c : s) w.push_back(static_cast<WORD>(static_cast<unsigned char>(c)));
  w.push_back(0);
}

void align(std::vector<WORD>& w) {
  // Two words make a DWORD, so after 11 words one zero word is added and the next item starts at
  // word 12.
  if (w.size() % 2) w.push_back(0);
}

void dword(std::vector<WORD>& w, DWORD v) {
  w.push_back(LOWORD(v));
  w.push_back(HIWORD(v));
}

// The predefined classes by their atoms, others by name.
void windowClass(std::vector<WORD>& w, const std::string& name) {
  static const struct {
    const char* name;
    WORD atom;
  } atoms[] = {{"button", 0x80}, {"edit", 0x81}, {"static", 0x82}, {"listbox", 0x83}, {"scrollbar", 0x84}};
  for (const auto& a : atoms)
    if (name == a.name) {
      // 0xFFFF announces that an atom follows instead of the characters of a name.
      w.push_back(0xFFFF);
      w.push_back(a.atom);
      return;
    }
  text(w, name);
}

}  // namespace

DialogTemplate::DialogTemplate(DWORD style, const std::string& caption, short x, short y, short cx, short cy)
    : style_(style), caption_(caption), x_(x), y_(y), cx_(cx), cy_(cy) {}

DialogTemplate& DialogTemplate::ofClass(const std::string& name) {
  class_ = name;
  return *this;
}

DialogTemplate& DialogTemplate::add(const DialogItem& item) {
  items_.push_back(item);
  return *this;
}

const DLGTEMPLATE* DialogTemplate::get() {
  std::vector<WORD>& w = words_;
  w.clear();
  dword(w, style_ | DS_SETFONT);
  dword(w, 0);
  w.push_back(static_cast<WORD>(items_.size()));
  for (short v : {x_, y_, cx_, cy_}) w.push_back(static_cast<WORD>(v));
  w.push_back(0);  // no menu
  if (class_.empty())
    w.push_back(0);  // the dialog class
  else
    text(w, class_);
  text(w, caption_);
  // Point size and face name may stand here only because DS_SETFONT is set above.
  w.push_back(8);
  text(w, "MS Sans Serif");
  for (const DialogItem& item : items_) {
    align(w);
    dword(w, item.style | WS_CHILD | WS_VISIBLE);
    dword(w, 0);
    for (short v : {item.x, item.y, item.cx, item.cy}) w.push_back(static_cast<WORD>(v));
    w.push_back(item.id);
    windowClass(w, item.windowClass);
    text(w, item.text);
    w.push_back(0);  // no creation data
  }
  return reinterpret_cast<const DLGTEMPLATE*>(w.data());
}

}  // namespace qrvnmm
