/*
 * Finds the block registered for the panel's window and accepts it only while both blocks point to
 * the same object record. A panel that has handed its object back, or holds another, therefore
 * runs no action.
 */
#include "panel_block.h"

#include <qrvn/gui_dispatch.h>

#include "mm_access.h"

GuiParms* acPanelBlockOf(const GuiParms* g) {
  if (!ac::info(g) || !g->pMmApiInfo->pControlPanelInfo) return nullptr;
  GuiParms* p = qrvnGuiParmsOfWindow(ac::panelWindow(g));
  return p && p->pMmApiInfo == g->pMmApiInfo ? p : nullptr;
}

u16 acRunOnPanel(const GuiParms* g, u16 (*action)(GuiParms*)) {
  if (!acPanelBlockOf(g)) return QRVN_MM_RC_STEP_FAILED;
  // Dispatched as a message of the panel that does nothing but the action.
  const HWND panel = ac::panelWindow(g);
  return static_cast<u16>(qrvnGuiDispatch(panel, WM_NULL, 0, 0, qrvnGuiParmsIndexOf(panel),
                                          [action](GuiParms* p) -> LRESULT { return action(p); }));
}
