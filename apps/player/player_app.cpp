/*
 * Turns the command line into options and starts a drama from them. ParsePlayerArgs picks out the
 * player's own options and leaves the rest to the host's parser. StartDrama then reads the drama,
 * finds the chapter, and only after that sets up the engine and the view. Failures travel back as
 * an empty result with the reason in error.
 */
#include "player/player_app.h"

#include <charconv>
#include <system_error>

#include "player/drama_folder.h"
#include "player/drama_view.h"

namespace narravel::player {

namespace {
constexpr size_t kMaxAnswers = 10'000;
constexpr int kMaxIndex = 999;
} // namespace

bool ParseAnswerList(const std::string& text, std::vector<int>& answers, std::string& error,
                     const std::string& option) {
    std::vector<int> out;
    size_t at = 0;
    // The test is <= so that a trailing comma is refused: for "1," the second round starts at 2,
    // the size of the text, and finds no digits. "1,0" gives 1 from position 0 and 0 from position
    // 2. Empty text skips the loop and yields an empty list.
    while (at <= text.size() && !text.empty()) {
        const size_t comma = text.find(',', at);
        const size_t end = comma == std::string::npos ? text.size() : comma;
        int index = -1;
        const auto [stop, ec] = std::from_chars(text.data() + at, text.data() + end, index);
        // The number must fill the whole stretch between commas, so "1x" and " 1" fail, as does a
        // value too large for an int. The size is tested before adding: entry 10,000 is taken and
        // the next one refused.
        if (ec != std::errc() || stop != text.data() + end || index < 0 || index > kMaxIndex ||
            out.size() >= kMaxAnswers) {
            error = option + " wants button indices from 0 to " + std::to_string(kMaxIndex) +
                    " separated by commas (as in 1,0), not '" + text + "'";
            return false;
        }
        out.push_back(index);
        if (comma == std::string::npos) break;
        at = comma + 1;
    }
    // Assigned only on success, so a bad list leaves the caller's answers as they were.
    answers = std::move(out);
    return true;
}

std::optional<PlayerAppOptions> ParsePlayerArgs(std::span<const char* const> args, std::string& error) {
    PlayerAppOptions options;
    std::vector<const char*> rest;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i] ? args[i] : "";
        if (arg == "--chapter" || arg == "--choose" || arg == "--answer" || arg == "--ca-file" || arg == "--cache") {
            if (i + 1 >= args.size() || !args[i + 1]) {
                error = std::string(arg) + " wants a value";
                return std::nullopt;
            }
            // The value is taken as it stands, even if it looks like an option, and the index
            // moves past it. A repeated option overwrites the earlier value.
            const std::string value = args[++i];
            if (arg == "--chapter")
                options.chapterId = value;
            else if (arg == "--ca-file")
                options.caFile = value;
            else if (arg == "--cache")
                options.cacheDir = value;
            else if (arg == "--answer") {
                if (!ParseAnswerList(value, options.dialogAnswers, error, "--answer")) return std::nullopt;
            } else if (!ParseAnswerList(value, options.answers, error))
                return std::nullopt;
        } else {
            // Kept in order for the host's parser, which also decides about unknown options. Only
            // the pointers are stored, so "--chapter c2 --drama d" leaves {"--drama", "d"}.
            rest.push_back(args[i]);
        }
    }
    auto host = platform::ParseHostOptions(rest, error);
    if (!host) return std::nullopt;
    options.host = std::move(*host);
    return options;
}

std::string PlayerUsage() {
    return platform::HostUsage() +
           "                       [--chapter ID] [--choose 1,0] [--answer 1,0] [--ca-file FILE] [--cache DIR]\n"
           "  --chapter ID   start the drama at this chapter (default: its first)\n"
           "  --choose 1,0   headless: the button picked at each choice list (default: the first)\n"
           "  --answer 1,0   headless: the button pressed on each dialog, as numbered in the log's\n"
           "                 \"dialog shown\" line (default: the first, the agreeing one)\n"
           "  --drama https://HOST/PATH/  a drama folder served over https, kept in a cache\n"
           "  --ca-file FILE trust the CAs in this PEM file for https (default: the system's)\n"
           "  --cache DIR    the cache folder of a drama read over https (default: the user's cache)\n"
           "  without --drama: the build's packed sample drama, else a demo scene\n";
}

std::string DefaultDramaDir(const std::filesystem::path& executable) {
    std::error_code ec;
    // Three steps up: /b/apps/player/narravel-player gives /b, and so /b/samples/sample-drama.
    const std::filesystem::path dir = executable.parent_path().parent_path().parent_path() / "samples" / "sample-drama";
    // An empty path would turn into a folder relative to the working directory, hence the separate
    // test. With ec given, a file system error counts as not found and doesn't throw.
    if (executable.empty() || !std::filesystem::is_regular_file(dir / DramaFolder::kDramaFile, ec)) return {};
    return dir.lexically_normal().string();
}

DramaView* StartDrama(platform::World& world, const std::string& dramaDir, const std::optional<std::string>& chapterId,
                      std::vector<int> answers, bool headless, std::string& error, const std::string& webCacheDir,
                      std::vector<int> dialogAnswers) {
    auto folder = std::make_shared<DramaFolder>(dramaDir, webCacheDir);
    if (!folder->LoadDrama(world, error)) return nullptr;
    std::shared_ptr<DramaData::Chapter> entry;
    if (!folder->FindChapter(chapterId, entry, error)) return nullptr;
    DramaView::AddEngine(world);
    DramaViewOptions options;
    // Headless, nobody can tap, so lines advance and buttons are pressed automatically; in a
    // window both are left to the reader.
    options.autoMode = headless;
    options.answerForReader = headless;
    options.answers = std::move(answers);
    options.dialogAnswers = std::move(dialogAnswers);
    DramaView* view = DramaView::Create(world, folder, std::move(options));
    if (!view->Play(*entry, error)) return nullptr;
    return view;
}

} // namespace narravel::player
