// The control panel's own block, for the actions that a message of another
// window of the presentation runs: the panel's window is the notify window
// and the timer owner of the panel's transport.
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

// The block of the panel of g's presentation, or nullptr when the panel
// has none for this presentation.
GuiParms* acPanelBlockOf(const GuiParms* g);

// Runs the action on the panel's block, with the panel as the block's
// window as for a message of the panel, and gives the block's fields back
// afterwards. The action's code; QRVN_MM_RC_STEP_FAILED without running it
// when the panel has no block.
u16 acRunOnPanel(const GuiParms* g, u16 (*action)(GuiParms*));
