#include "modal_hold.h"

#include <qrvn/gui_dispatch.h>

namespace ac {

namespace {

HWND panelOf(const MmApiInfo* info) {
  return info && info->pControlPanelInfo ? info->pControlPanelInfo->hwndPanel : nullptr;
}

bool holdsBlock(const GuiParms* g) { return g && g->hwnd && IsWindow(g->hwnd) && qrvnGuiParmsOfWindow(g->hwnd) == g; }

}  // namespace

ObjectHold::ObjectHold(MmApiInfo* info)
    : info_(info),
      panel_(panelOf(info), qrvnGuiParmsOfWindow),
      presented_(info && panel_.get() && panel_.get()->pMmApiInfo == info) {}

MmApiInfo* ObjectHold::get() const {
  if (!presented_) return info_;
  const GuiParms* panel = panel_.get();
  return panel && panel->pMmApiInfo == info_ ? info_ : nullptr;
}

BlockHold::BlockHold(GuiParms* g)
    : block_(g),
      info_(g ? g->pMmApiInfo : nullptr),
      window_(g ? g->hwnd : nullptr, qrvnGuiParmsOfWindow),
      held_(holdsBlock(g)),
      object_(info_) {}

GuiParms* BlockHold::get() const {
  if (!block_) return nullptr;
  if (held_ && window_.get() != block_) return nullptr;
  if (block_->pMmApiInfo != info_) return nullptr;
  return object_.get() == info_ ? block_ : nullptr;
}

}  // namespace ac
