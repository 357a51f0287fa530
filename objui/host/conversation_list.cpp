// The conversation list of the exports that act across systems.
#include "conversation_list.h"

#include "library_state.h"

ConversationList Conversations = {nullptr, 0, 0, 0};

void maSetConversationList(const u32* pulIds, u16 usTarget, u16 usSource, u16 usOrigin) {
  Conversations = {pulIds, usTarget, usSource, usOrigin};
}

u32 maConversationAt(u16 usIndex) { return Conversations.pulIds ? Conversations.pulIds[usIndex] : CurrentConversation; }

bool maSameSystem() { return maConversationAt(Conversations.usSource) == maConversationAt(Conversations.usTarget); }
