// Short ways to the records of the presented object that a block points to,
// and the questions about it that every action asks.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

#include <stdint.h>

typedef uint64_t u64;

namespace ac {

inline MmApiInfo* info(const GuiParms* g) { return g ? g->pMmApiInfo : nullptr; }
inline MciInfo* mci(const GuiParms* g) { return g->pMmApiInfo->pMciInfo; }
inline ObjectInfo* object(const GuiParms* g) { return g->pMmApiInfo->pObjectInfo; }
inline AttributeInfo* attributes(const GuiParms* g) { return g->pMmApiInfo->pAttributeInfo; }
inline ControlPanelInfo* panel(const GuiParms* g) { return g->pMmApiInfo->pControlPanelInfo; }

inline HWND panelWindow(const MmApiInfo* i) { return i->pControlPanelInfo->hwndPanel; }
inline HWND panelWindow(const GuiParms* g) { return panelWindow(g->pMmApiInfo); }

// Edit mode: the mode word without its top bit is 2.
inline bool isEditMode(const MmApiInfo* i) {
  return (i->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK) == QRVN_PANEL_EDIT;
}
inline bool isEditMode(const GuiParms* g) { return isEditMode(g->pMmApiInfo); }
inline bool isPresentMode(const MmApiInfo* i) {
  const unsigned mode = i->pControlPanelInfo->usMode & QRVN_PANEL_MODE_MASK;
  return mode == QRVN_PANEL_PRESENT || mode == QRVN_PANEL_PRESENT_4;
}
inline bool positionControlShown(const MmApiInfo* i) { return i->pControlPanelInfo->ulPositionControl != 0; }
inline bool positionControlShown(const GuiParms* g) { return positionControlShown(g->pMmApiInfo); }
inline bool hasCapability(const GuiParms* g, u32 bits) { return (g->pMmApiInfo->pMciInfo->ulCapabilities & bits) != 0; }

// Capability bits of MciInfo that the actions test.
enum : u32 {
  CAP_EMPTY_STATES = 0x40,
  CAP_PASTE = 0x80,
  CAP_SAVE = 0x800,
  CAP_POSITION = QRVN_CAP_POSITION,
  CAP_MARKING = 0x400000,
};

// The busy pointer for the length of a scope (QRVNAEW #9 with 2, then 1),
// or up to release().
class BusyPointer {
 public:
  BusyPointer();
  ~BusyPointer() { release(); }
  void release();
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  bool on_ = true;
};

// A text of the message and resource library qrvnars (empty when missing).
void loadString(u32 id, char* buffer, int size);

}  // namespace ac
