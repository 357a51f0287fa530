/*
 * Binds each ObjectHold to one record shared with the enter and release calls.
 */
#include "modal_hold.h"

namespace ac {

namespace {

qrvn::StateRecord g_presented;

HWND panelOf(const MmApiInfo* info) {
  return info && info->pControlPanelInfo ? info->pControlPanelInfo->hwndPanel : nullptr;
}

}  // namespace

bool enterPresented(MmApiInfo* info) { return g_presented.enter(info); }

void releasePresented(MmApiInfo* info) { g_presented.release(info); }

ObjectHold::ObjectHold(MmApiInfo* info) : hold_(panelOf(info), info, g_presented) {}

BlockHold::BlockHold(GuiParms* g) : block_(g), window_(g ? g->hwnd : nullptr), object_(g ? g->pMmApiInfo : nullptr) {}

// Window and object were read from the block at construction, so this answers without reading the
// block, which may be freed by now.
GuiParms* BlockHold::get() const {
  if (!block_ || (window_ && !IsWindow(window_))) return nullptr;
  return object_.lives() ? block_ : nullptr;
}

}  // namespace ac
