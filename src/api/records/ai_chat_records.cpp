/*
 * Fills in a chat request field by field and fixes the layout of the call and its reply. The call
 * is an array holding the single request map; the reply is a map in which the answer sits under
 * the request's own code. Struct and layout must change together, since a member not listed in a
 * layout is not carried.
 */
#include "api/records/ai_chat_records.h"

#include "api/records/record_fill.h"

namespace narravel::api {

// The request is an optional, so the setters go through Ensure; dereferencing it while it is none
// would be undefined.
void AiChatCall::SetDramaId(int32_t dramaId) { Ensure(request).dramaId = dramaId; }
// A text setter leaves a present value: an empty id is stored as empty text, not as null.
void AiChatCall::SetConversationId(std::string conversationId) {
    Ensure(request).conversationId = std::move(conversationId);
}
void AiChatCall::SetCommandId(std::string commandId) { Ensure(request).commandId = std::move(commandId); }
void AiChatCall::SetProfileId(std::string profileId) { Ensure(request).profileId = std::move(profileId); }
void AiChatCall::SetType(int32_t type) { Ensure(request).type = type; }
void AiChatCall::SetAffection(int32_t affection) { Ensure(request).affection = affection; }
void AiChatCall::SetMessage(std::string message) { Ensure(request).message = std::move(message); }

NARRAVEL_API_RECORD(AiChatRequest) {
    NARRAVEL_API_MAP(AiChatRequest, NARRAVEL_API_PRESET_ID(id), NARRAVEL_API_KEY(dramaId, "drama_id"),
                     NARRAVEL_API_KEY(conversationId, "conversation_id"), NARRAVEL_API_KEY(commandId, "command_id"),
                     NARRAVEL_API_KEY(profileId, "profile_id"), NARRAVEL_API_KEY(type, "type"),
                     NARRAVEL_API_KEY(affection, "affection"), NARRAVEL_API_KEY(message, "message"));
}
NARRAVEL_API_RECORD(AiChatCall) { NARRAVEL_API_ARRAY(AiChatCall, NARRAVEL_API_POS(request)); }
NARRAVEL_API_RECORD(AiChatReply) {
    NARRAVEL_API_MAP(AiChatReply, NARRAVEL_API_KEY(conversationId, "conversation_id"),
                     NARRAVEL_API_KEY(message, "message"), NARRAVEL_API_KEY(emotion, "emotion"),
                     NARRAVEL_API_KEY(finished, "finished"));
}
NARRAVEL_API_RECORD(AiChatResponse) { NARRAVEL_API_MAP(AiChatResponse, NARRAVEL_API_KEY(reply, "090001")); }

} // namespace narravel::api
