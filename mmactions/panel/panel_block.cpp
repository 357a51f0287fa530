#include "panel_block.h"

#include <qrvn/gui_dispatch.h>

#include "mm_access.h"

GuiParms* acPanelBlockOf(const GuiParms* g) {
  if (!ac::info(g) || !g->pMmApiInfo->pControlPanelInfo) return nullptr;
  GuiParms* p = qrvnGuiParmsOf(ac::panelWindow(g), QRVN_GUI_PARMS_DLG_INDEX);
  return p && p->pMmApiInfo == g->pMmApiInfo ? p : nullptr;
}

u16 acRunOnPanel(const GuiParms* g, u16 (*action)(GuiParms*)) {
  if (!acPanelBlockOf(g)) return QRVN_MM_RC_STEP_FAILED;
  // Dispatched as a message of the panel that does nothing but the action.
  return static_cast<u16>(qrvnGuiDispatch(ac::panelWindow(g), WM_NULL, 0, 0, QRVN_GUI_PARMS_DLG_INDEX,
                                          [action](GuiParms* p) -> LRESULT { return action(p); }));
}
