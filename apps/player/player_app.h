#pragma once
// The player program around the drama view: its command line (the host's options plus --chapter and
// --choose), where the default drama lives, and starting a drama in a host's world.
//
//   --chapter ID     the chapter to start with (default: the drama's first)
//   --choose 1,0     headless: the button picked at each choice list, in order (default: the first)
//
// Without --drama the packed sample drama of the build tree is played when it exists (see
// DefaultDramaDir), else the built-in demo scene is shown.
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host/host_options.h"

namespace narravel::platform {
class World;
}

namespace narravel::player {

class DramaFolder;
class DramaView;

struct PlayerAppOptions {
    platform::HostOptions host;
    std::optional<std::string> chapterId;
    std::vector<int> answers;       // --choose: the button picked at each choice list
    std::vector<int> dialogAnswers; // --answer: the button pressed on each dialog
    std::string caFile;             // --ca-file: PEM CAs trusted for https (default: the system's)
    std::string cacheDir;           // --cache: the web cache folder for a drama at an https address
};

// Parses argv[1..]; nullopt with the reason in error.
std::optional<PlayerAppOptions> ParsePlayerArgs(std::span<const char* const> args, std::string& error);
// "1,0" -> {1, 0}; indices 0..999, at most 10000 of them. False with the reason in error.
// `option` names the option in the error.
bool ParseAnswerList(const std::string& text, std::vector<int>& answers, std::string& error,
                     const std::string& option = "--choose");
std::string PlayerUsage();
// <build>/samples/sample-drama for an executable at <build>/apps/player/narravel-player, when that folder
// holds a drama.dat; empty otherwise.
std::string DefaultDramaDir(const std::filesystem::path& executable);

// Loads the drama of `dramaDir`, makes the engine and the view in the world and starts the chapter
// (headless runs answer for the reader). Null with the reason in error.
DramaView* StartDrama(platform::World& world, const std::string& dramaDir, const std::optional<std::string>& chapterId,
                      std::vector<int> answers, bool headless, std::string& error, const std::string& webCacheDir = {},
                      std::vector<int> dialogAnswers = {});

} // namespace narravel::player
