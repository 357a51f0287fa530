// The shape of every window and dialog procedure of this library: the
// window's GuiParms block is found or made (gui_dispatch.h), the window's
// life as a kind is kept (remembered when made, forgotten when destroyed,
// destroyed on WM_GUIDESTROY where the kind does that, the block freed at
// WM_NCDESTROY), and every message goes to the kind's processing function.
//
//   LRESULT CALLBACK fnwpCONTROLPANEL(HWND h, UINT m, WPARAM w, LPARAM l) {
//     return apClassWindowProc(h, m, w, l, kPanel, processControlPanel);
//   }
#pragma once
#include <windows.h>

#include <qrvn/mm_records.h>

#include "library_state.h"

typedef LRESULT (*ApProcess)(GuiParms* pBlock);

struct ApKindRules {
  ApKind kind;
  bool bDestroyOnGuiDestroy;  // WM_GUIDESTROY destroys the window
  bool bForgetOnDestroy;      // WM_DESTROY forgets the remembered window
};

// Windows of a registered class: the block at window-long index 30;
// without a block, GuiDefWindowProc.
LRESULT apClassWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const ApKindRules& rules,
                          ApProcess process);
// Dialogs: the block at the dialog's user long; without a block, 0.
LRESULT apDialogProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, const ApKindRules& rules,
                     ApProcess process);

// Default processing of a class window's current message, with the full
// wParam.
LRESULT apDefault(const GuiParms* pBlock);

// The font that the builder made for the window: the window owns it, its
// controls only borrow it.
void apSetBuilderFont(HWND hwnd, HFONT hFont);
// Frees the window's block; its font is deleted only when the builder made it.
void apFreeBlock(HWND hwnd, int index);
// A zero-filled block for a window, and its release (the test build may
// keep released blocks, made inaccessible or filled with a pattern).
GuiParms* apNewBlock();
void apReleaseBlock(GuiParms* pBlock);

// Test build: blocks cannot be had while this is set.
extern bool g_apFailBlocks;
