#pragma once
// UI family ("Narravel.Player.Commands.UI."): text, choices, popups, banners and the chapter/episode ends,
// handled by the content module.
#include <cstdint>
#include <string>
#include <vector>

#include "drama/commands/root_commands.h"

namespace narravel::player::commands::ui {

struct Text : Command {
    std::string speaker;        // name shown above the line
    std::string text;           // the line
    bool disableTyping = false; // show the line at once instead of letter by letter
};

struct HideText : Command {};

struct WaitInput : InteractiveCommand {
    std::string nextID; // where the reader's tap leads
};

struct Choice : InteractiveCommand {
    std::string condition; // offered only when it holds
    std::string nextID;    // target when picked
    // Stored as read-write properties (after the fields in the stored member order).
    std::string text;       // button text
    std::string purchaseID; // the choice's key; the engine fills an empty one when it prepares a chapter
};

struct PremiumChoice : Choice {};

struct Popup : InteractiveCommand {
    std::string title;
    std::string text;
};

struct PopupYesNo : InteractiveCommand {
    std::string title;
    std::string text;
    std::string nextYesID;
    std::string nextNoID;
};

struct Banner : InteractiveCommand {
    std::string image; // asset path of the picture
    std::string url;   // link opened when the picture is pressed
};

struct ChapterEnd : InteractiveCommand {};

struct JumpToChapter : InteractiveCommand {
    std::string chapterId; // id of the drama chapter to continue with
};

struct EpisodeEnd : InteractiveCommand {};

// Only marks its place in the chapter; no module reads `characters`.
struct TextArrow : InteractiveCommand {
    struct kvp {
        std::string Key;
        std::string Value;
    };
    std::vector<kvp> characters;
};

struct AIChat : InteractiveCommand {
    // No value 0: a new record holds 0 until a stored value replaces it.
    enum class ChatType : int32_t { General = 1, YesNo = 2 };

    ChatType type{};
    std::string profile;   // passed to the app layer
    std::string affection; // expression whose integer value is passed to the app layer
};

} // namespace narravel::player::commands::ui
