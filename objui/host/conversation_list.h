// The conversations of the exports that can act across two server systems:
// the host passes one conversation id per container record, and the
// library keeps the list's address and three places in it while such an
// export runs. CurrentConversation is set beside it, never replaced by it.
#pragma once
#include <windows.h>

#include "qrvn/layout.h"

struct ConversationList {
  const u32* pulIds;  // null: every place means CurrentConversation
  u16 usTarget;       // the chosen target container
  u16 usSource;       // the candidate that is the container the selection comes from
  u16 usOrigin;       // whose conversation deletes the source after a move across systems
};
extern ConversationList Conversations;

// The list of the running export, or none (exports with one conversation).
void maSetConversationList(const u32* pulIds, u16 usTarget, u16 usSource, u16 usOrigin);
// The id at a place of the list; CurrentConversation without a list.
u32 maConversationAt(u16 usIndex);
// Source and target lie on one system.
bool maSameSystem();
