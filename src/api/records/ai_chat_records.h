/*
 * Holds the outgoing chat request, wrapped in a call, and the reply wrapped in its response; a
 * fresh call already contains a request with its code set, so only the turn's own fields remain to
 * be filled.
 */
#pragma once
// One turn of a conversation with a server-driven story character (090001). Unlike the other requests
// it carries its numbers as integers.
#include <string>

#include "api/records/record_type.h"

namespace narravel::api {

struct AiChatRequest {
    NullableString id = "090001";
    int32_t dramaId = 0;
    NullableString conversationId;
    NullableString commandId;
    NullableString profileId;
    int32_t type = 0;
    int32_t affection = 0;
    NullableString message;
};
struct AiChatCall {
    std::optional<AiChatRequest> request = AiChatRequest{};
    void SetDramaId(int32_t dramaId);
    void SetConversationId(std::string conversationId);
    void SetCommandId(std::string commandId);
    void SetProfileId(std::string profileId);
    void SetType(int32_t type);
    void SetAffection(int32_t affection);
    void SetMessage(std::string message);
};
struct AiChatReply {
    NullableString conversationId;
    NullableString message;
    NullableString emotion;
    bool finished = false;
};
struct AiChatResponse {
    // None in a fresh response, so it must be checked before its fields are used.
    std::optional<AiChatReply> reply;
};

// Each line declares what the same macro, followed by a body, defines in the .cpp; a new record
// needs both.
NARRAVEL_API_RECORD(AiChatRequest);
NARRAVEL_API_RECORD(AiChatCall);
NARRAVEL_API_RECORD(AiChatReply);
NARRAVEL_API_RECORD(AiChatResponse);

} // namespace narravel::api
