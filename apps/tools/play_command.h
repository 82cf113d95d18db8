#pragma once
// "play": plays one chapter of a drama folder headless, at a fixed frame step, and prints what happened.
//
//   narravel-tool play DRAMA_DIR [--chapter ID] [--frames N] [--step SECONDS] [--log] [--choose 1,0]
//                                [--answer 1,0] [--capture DIR --at T1,T2,...]
//
// DRAMA_DIR holds "drama.dat" (a Data.DramaData or a bare DramaData record file) and the chapter files it
// names (`DramaData.Chapter.path`, relative to the folder); it may also be a ZIP archive of such a folder
// (player/drama_folder.h). The chapter (by default the first one of the
// drama) is loaded through DramaLoader, given to a real Engine with the General, Content (play_content.h:
// lines advance by themselves, choices are answered from --choose or take their first button, dialogs from
// --answer or with their first, agreeing button) and logging
// modules, started at its first state and run for N frames of a manual clock. With --log every frame in
// which something happened is printed: the commands whose events fired, the jumps and conditions taken
// and the variables that changed; the run always ends with a summary of the story variables. Then every
// file the drama names is read (drama_files_check.h): when one is missing or damaged the exit code is 1,
// after the run.
//
// Growing it: a new flag is one row of the flag table in play_command.cpp that fills `PlayOptions`, plus
// what it does during the run, installed from PlaySession::Run as a setup hook (entities and modules made
// before the chapter is set, as --choose does) or a frame hook (after every frame, e.g. capturing the
// picture at given times); the loop itself needs no change.
//
// --capture renders the player's own view (player/drama_view.h: scene camera, story UI, Content and Scene2D
// modules, lines in auto mode, --choose and --answer answers pressed on its buttons, the first button
// without them) on
// a headless 540 x 960 screen and writes the frame at each --at time (frame-clock seconds) to
// DIR/frame_<t>.png, as narravel-player does; the view logs its lines, choices and dialogs (with their
// numbered button captions) as "log info:" lines.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tool_command.h"

namespace narravel::platform {
class World;
}

namespace narravel::player {
struct Chapter;
class DramaFolder;
class EngineModule;
} // namespace narravel::player

namespace narravel::tools {

inline constexpr std::string_view kPlayUsage =
    "  play DRAMA_DIR [--chapter ID] [--frames N] [--step SECONDS] [--log] [--choose 1,0] [--answer 1,0]\n"
    "                                    play a chapter headless at a fixed step (DRAMA_DIR may be a ZIP\n"
    "                                    archive of the folder); --log prints every frame\n"
    "                                    (commands fired, jumps taken, variables changed, lines shown);\n"
    "                                    lines advance by themselves and each choice list takes the next\n"
    "                                    button of --choose (the first button without it; when the list\n"
    "                                    runs out the story waits); each dialog is answered with the\n"
    "                                    next button of --answer (0 = the agreeing one, the default);\n"
    "                                    exit code 1 when a file the drama\n"
    "                                    names (a chapter, a scene) is missing or damaged\n"
    "       [--capture DIR --at T1,T2]   render the player's view headless and write the frames at these\n"
    "                                    times (seconds) to DIR/frame_<t>.png\n"
    "       [--ca-file FILE] [--cache DIR]  DRAMA_DIR may be https://HOST/PATH/, read through a web cache\n"
    "                                    in DIR, trusting the CAs of FILE\n";

struct PlayOptions {
    std::string dramaDir;
    std::optional<std::string> chapterId; // none: the drama's first chapter
    int64_t frames = 300;
    double step = 1.0 / 30.0; // seconds per frame
    bool log = false;
    std::optional<std::vector<int>> choose; // --choose: answers (play_content.h); none: first buttons
    std::vector<int> answer;                // --answer: dialog buttons (play_content.h); none: the first
    std::string captureDir;                 // --capture: the player's view is rendered and captured
    std::vector<double> captureTimes;       // --at: ascending frame-clock times
    std::string caFile;                     // --ca-file: PEM CAs trusted for an https drama address
    std::string cacheDir;                   // --cache: the web cache folder (default: the user's cache)
};

// Parses the arguments after "play"; false with a reason in error.
bool ParsePlayOptions(ToolArgs args, PlayOptions& options, std::string& error);

// One headless run: the world with a manual clock, the engine, the modules, the loaded chapter.
class PlaySession {
public:
    using FrameHook = std::function<void(int64_t frame)>;
    using SetupHook = std::function<void(PlaySession& session)>;

    PlaySession(PlayOptions options, std::ostream& out);
    ~PlaySession();
    PlaySession(const PlaySession&) = delete;
    PlaySession& operator=(const PlaySession&) = delete;

    // Reads the drama and the chapter; false with the reason in error.
    bool LoadChapter(std::string& error);
    // Registers the modules and plays the chapter for the configured number of frames.
    void Run();

    platform::World& GetWorld();
    const std::shared_ptr<player::Chapter>& GetChapter() const { return chapter_; }
    // The drama folder read by LoadChapter, and the id of the chapter loaded.
    const std::shared_ptr<player::DramaFolder>& GetFolder() const { return folder_; }
    const std::string& GetChapterId() const { return chapterId_; }
    // Called by Run once the engine and the General module exist, before the chapter is set: the place
    // to add entities and register further modules (the logging module is registered after these, at the
    // front of the list).
    void AddSetupHook(SetupHook hook) { setupHooks_.push_back(std::move(hook)); }
    // Called after every frame, in the order added (before the frame's log is printed).
    void AddFrameHook(FrameHook hook) { frameHooks_.push_back(std::move(hook)); }
    const PlayOptions& Options() const { return options_; }
    // Adds a line to the current frame's log.
    void Note(std::string line);

private:
    class LogModule;

    void PrintFrame(int64_t frame);
    void PrintSummary();

    PlayOptions options_;
    std::ostream& out_;
    std::unique_ptr<platform::World> world_;
    std::unique_ptr<LogModule> logModule_;
    std::shared_ptr<player::Chapter> chapter_;
    std::shared_ptr<player::DramaFolder> folder_;
    std::string chapterId_;
    std::vector<SetupHook> setupHooks_;
    std::vector<FrameHook> frameHooks_;
    std::vector<std::pair<std::string, std::string>> lastVariables_;
};

int RunPlayCommand(ToolArgs args, std::ostream& out, std::ostream& err);

// Text as a JSON string literal (quotes and escapes), as the trace prints names and values.
std::string Quoted(const std::string& text);

} // namespace narravel::tools
