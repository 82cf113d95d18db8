#pragma once
// ContentFlowHandler: what the content module (content_module.h) hands to the app's story flow: saving at
// the reader's advances, picked choices (which the flow may refuse, for example an unpaid premium
// choice), chapter and episode ends, jumps to other chapters, the pause state and AI chats. The story-flow
// controller installs one with Content::SetFlowHandler. Every call comes from the main thread.
#include <functional>
#include <string>

#include "drama/commands/ui_commands.h"

namespace narravel::player {

class ContentFlowHandler {
public:
    using ChatType = commands::ui::AIChat::ChatType;

    virtual ~ContentFlowHandler(); // checks that it is not installed any more

    // The reader moves on from a wait point to nextCommandId (called before the jump).
    virtual void OnInput(const std::string& nextCommandId) = 0;
    // A choice was picked. True lets the story go on to nextCommandId; false leaves it where it is.
    virtual bool OnChoice(const std::string& commandId, const std::string& nextCommandId,
                          const std::string& purchaseId) = 0;
    virtual void OnChapterEnd(const std::string& commandId) = 0;
    virtual void OnJumpToChapter(const std::string& commandId, const std::string& nextChapterId) = 0;
    virtual void OnEpisodeEnd(const std::string& commandId) = 0;
    virtual void OnPauseChanged(bool paused) = 0;
    // Runs an AI chat; must invoke onDone once when it is over (the story continues after the command).
    virtual void StartAIChat(const std::string& commandId, const std::string& profile, ChatType type, int affection,
                             std::function<void()> onDone) = 0;
};

} // namespace narravel::player
