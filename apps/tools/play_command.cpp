#include "play_command.h"
#include "drama_files_check.h"
#include "platform/net/http_client.h"
#include "play_content.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <mutex>
#include <ostream>
#include <sstream>
#include <thread>
#include <unordered_map>
#include <utility>

#include "drama/commands/root_commands.h"
#include "drama/commands/ui_commands.h"
#include "drama/drama_data.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "modules/general_module.h"
#include "modules/story_sound.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "platform/host/host_options.h"
#include "platform/media/video_player.h"
#include "player/drama_folder.h"
#include "player/drama_view.h"
#include "scene/story_transitions.h"

namespace narravel::tools {
namespace {

using player::Engine;

// A run longer than this is a typing mistake, not a test: it would keep the terminal for hours.
constexpr int64_t kMaxFrames = 10'000'000;
// The player's default screen, so captures match narravel-player's.
constexpr int kCaptureWidth = 540, kCaptureHeight = 960;

// --- arguments --------------------------------------------------------------------------------------------

using FlagHandler = bool (*)(PlayOptions& options, const std::string& value, std::string& error);

struct FlagInfo {
    std::string_view name;
    bool takesValue;
    FlagHandler apply;
};

bool ParseFrames(PlayOptions& options, const std::string& value, std::string& error) {
    int64_t frames = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), frames);
    if (ec != std::errc() || end != value.data() + value.size() || frames < 0 || frames > kMaxFrames) {
        error = "--frames wants a whole number from 0 to " + std::to_string(kMaxFrames) + ", not '" + value + "'";
        return false;
    }
    options.frames = frames;
    return true;
}

bool ParseStep(PlayOptions& options, const std::string& value, std::string& error) {
    double step = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), step);
    if (ec != std::errc() || end != value.data() + value.size() || !std::isfinite(step) || step <= 0 || step > 10) {
        error = "--step wants seconds per frame above 0 and at most 10, not '" + value + "'";
        return false;
    }
    options.step = step;
    return true;
}

// New flags join this table.
constexpr FlagInfo kFlags[] = {
    {"--chapter", true,
     [](PlayOptions& o, const std::string& v, std::string&) {
         o.chapterId = v;
         return true;
     }},
    {"--frames", true, &ParseFrames},
    {"--step", true, &ParseStep},
    {"--choose", true, &ParseChooseOption},
    {"--answer", true, &ParseAnswerOption},
    {"--capture", true,
     [](PlayOptions& o, const std::string& v, std::string& error) {
         if (v.empty()) {
             error = "--capture wants a folder";
             return false;
         }
         o.captureDir = v;
         return true;
     }},
    {"--at", true,
     [](PlayOptions& o, const std::string& v, std::string& error) {
         // The player's own reading of capture times.
         const char* args[] = {"--capture", ".", "--at", v.c_str()};
         auto host = platform::ParseHostOptions(args, error);
         if (!host) return false;
         o.captureTimes = std::move(host->captureTimes);
         return true;
     }},
    {"--ca-file", true,
     [](PlayOptions& o, const std::string& v, std::string&) {
         o.caFile = v;
         return true;
     }},
    {"--cache", true,
     [](PlayOptions& o, const std::string& v, std::string&) {
         o.cacheDir = v;
         return true;
     }},
    {"--log", false,
     [](PlayOptions& o, const std::string&, std::string&) {
         o.log = true;
         return true;
     }},
};

// --- printing -----------------------------------------------------------------------------------------

std::string Seconds(double seconds) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(3);
    text << seconds << " s";
    return text.str();
}

// A jump target: null (the first state) or the id.
std::string QuotedTarget(const std::optional<std::string>& id) { return id ? Quoted(*id) : std::string("null"); }

std::string ShortTypeName(const player::Command& command) {
    if (const auto* info = drama::RecordRegistry::Global().FindFor(command)) return std::string(info->ShortName());
    return "Command";
}

// The command's own fields as compact JSON (without the id and time that the line shows anyway).
std::string Details(const player::Command& command) {
    try {
        drama::RecordJson::Json json = drama::RecordJson::ToJson(command);
        json.erase("$type");
        json.erase("id");
        json.erase("startTime");
        if (json.empty()) return {};
        return " " + platform::Log::Escaped(json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
    } catch (const std::exception&) {
        return {}; // a type the registry does not know: the type name says enough
    }
}

// Routes the engine's log lines to the error stream for the duration of a run.
class LogToStream {
public:
    explicit LogToStream(std::ostream& err) {
        previous_ = platform::Log::SetSink([this, &err](platform::LogLevel level, std::string_view message) {
            std::lock_guard lock(mutex_);
            const char* name = level == platform::LogLevel::Error     ? "error"
                               : level == platform::LogLevel::Warning ? "warning"
                                                                      : "info";
            err << "log " << name << ": " << platform::Log::Escaped(message) << '\n';
        });
    }
    ~LogToStream() { platform::Log::SetSink(previous_); }
    LogToStream(const LogToStream&) = delete;
    LogToStream& operator=(const LogToStream&) = delete;

private:
    std::mutex mutex_;
    platform::Log::Sink previous_;
};

// --capture: the player's view in the session's world, and a frame hook that renders and writes the frames
// due at each frame's clock time.
void AttachPlayerView(PlaySession& session, bool& captured) {
    session.AddSetupHook([](PlaySession& s) {
        s.GetWorld().MakeCurrent();
        player::DramaViewOptions view;
        view.answerForReader = true;
        view.answers = s.Options().choose.value_or(std::vector<int>{});
        view.dialogAnswers = s.Options().answer;
        auto* drama = player::DramaView::Create(s.GetWorld(), s.GetFolder(), std::move(view));
        std::shared_ptr<player::DramaData::Chapter> entry;
        std::string error;
        if (s.GetFolder()->FindChapter(s.GetChapterId(), entry, error) && !drama->ShowScene(*entry, error))
            platform::Log::Error(error);
    });
    auto next = std::make_shared<size_t>(0);
    session.AddFrameHook([&session, &captured, next](int64_t) {
        const auto& times = session.Options().captureTimes;
        const double now = session.GetWorld().GetTime().UnscaledTime();
        if (*next >= times.size() || times[*next] > now + 1e-6) return;
        platform::Camera::RenderAll();
        for (; *next < times.size() && times[*next] <= now + 1e-6; ++*next) {
            const std::string path =
                (std::filesystem::path(session.Options().captureDir) / platform::CaptureFileName(times[*next]))
                    .string();
            std::error_code ec;
            std::filesystem::create_directories(session.Options().captureDir, ec);
            if (platform::CaptureScreenToPng(path)) {
                session.Note("  captured " + Quoted(path));
            } else {
                platform::Log::Error("Cannot write " + path);
                captured = false;
            }
        }
    });
}

} // namespace

// --- the logging module -----------------------------------------------------------------------------------

// Claims nothing; schedules an unnamed event beside every command (unnamed, so it is never a jump target)
// and notes what fires. Registered at the front of the module list, so its event of a command comes before
// the events other modules add for it, in the same block.
class PlaySession::LogModule final : public player::EngineModule {
public:
    explicit LogModule(const player::Chapter& chapter) {
        for (const auto& state : chapter.states) {
            if (!state) continue;
            for (const auto& command : state->commands)
                if (command) stateOfCommand_.try_emplace(command->id, state->id);
        }
    }

    std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }
    void Note(std::string line) { lines_.push_back(std::move(line)); }

    void SetEnabled(bool) override {}
    void Preload(const player::CommandList&, player::AssetRequestSink&) override {}
    void UpdateModule(player::StoryTimeline&, float) override {}

    bool Apply(player::StoryTimeline& timeline, const player::CommandPtr& command, player::AssetSource&) override {
        timeline.AddEvent(std::nullopt, command->startTime, [this, command](float) { Fired(*command); });
        return false;
    }

    void ApplyAll(player::StoryTimeline& timeline, const player::CommandList& commands, player::AssetSource&) override {
        // The start event fires more than once per prepared state; tell the state once.
        if (commands.empty() || lastTimeline_.lock().get() == &timeline) return;
        lastTimeline_ = timeline.weak_from_this();
        for (const auto& command : commands) {
            if (auto it = stateOfCommand_.find(command->id); it != stateOfCommand_.end()) {
                Note("  state " + Quoted(it->second) + " starts");
                return;
            }
        }
        Note("  a state starts");
    }

private:
    void Fired(const player::Command& command) {
        const bool replay = Engine::IsReplaying();
        // A line's Text is made when the chapter is read and carries a fresh random id: Text ids are left out
        // so that two runs print the same.
        const bool fromFile =
            stateOfCommand_.contains(command.id) && !dynamic_cast<const player::commands::ui::Text*>(&command);
        Note(std::string(replay ? "  (replay) " : "  ") + "fired " + ShortTypeName(command) +
             (fromFile ? " " + Quoted(command.id) : std::string()) + Details(command));
        // The General module acts on these under the same conditions, in the same instant.
        const bool acts = Engine::IsReady() && !replay;
        if (!acts) return;
        if (const auto* jump = dynamic_cast<const player::commands::Jump*>(&command)) {
            Note("  jump -> " + QuotedTarget(jump->nextID));
        } else if (const auto* condition = dynamic_cast<const player::commands::Condition*>(&command)) {
            const bool holds = Engine::EvaluateCondition(condition->condition);
            Note("  condition " + Quoted(condition->condition) + " is " + (holds ? "true" : "false") + ", jump -> " +
                 QuotedTarget(holds ? condition->nextID : condition->elseID));
        }
    }

    std::unordered_map<std::string, std::string> stateOfCommand_;
    std::weak_ptr<player::StoryTimeline> lastTimeline_;
    std::vector<std::string> lines_;
};

// --- options ----------------------------------------------------------------------------------------------

bool ParsePlayOptions(ToolArgs args, PlayOptions& options, std::string& error) {
    bool haveDir = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg.starts_with("--")) {
            const FlagInfo* known = nullptr;
            for (const FlagInfo& flag : kFlags)
                if (arg == flag.name) known = &flag;
            if (!known) {
                error = "unknown option '" + arg + "'";
                return false;
            }
            std::string value;
            if (known->takesValue) {
                if (i + 1 >= args.size()) {
                    error = arg + " wants a value";
                    return false;
                }
                value = args[++i];
            }
            if (!known->apply(options, value, error)) return false;
        } else if (!haveDir) {
            options.dramaDir = arg;
            haveDir = true;
        } else {
            error = "unexpected argument '" + arg + "'";
            return false;
        }
    }
    if (!haveDir) {
        error = "play wants a DRAMA_DIR";
        return false;
    }
    if (options.captureDir.empty() != options.captureTimes.empty()) {
        error = "--capture and --at go together";
        return false;
    }
    return true;
}

// --- session ----------------------------------------------------------------------------------------------

PlaySession::PlaySession(PlayOptions options, std::ostream& out)
    : options_(std::move(options)), out_(out),
      world_(std::make_unique<platform::World>(std::make_unique<platform::ManualClock>(options_.step))) {
    drama::RegisterDramaRecords();
}

PlaySession::~PlaySession() {
    if (logModule_) Engine::UnregisterModule(logModule_.get());
    // The world holds the engine and its timelines, whose events point at the log module.
    world_.reset();
    logModule_.reset();
}

platform::World& PlaySession::GetWorld() { return *world_; }

void PlaySession::Note(std::string line) {
    if (logModule_) logModule_->Note(std::move(line));
}

bool PlaySession::LoadChapter(std::string& error) {
    // Everything the chapter names is read from the drama folder only.
    if (!options_.caFile.empty()) platform::HttpClient::Shared().SetCaFile(options_.caFile);
    folder_ = std::make_shared<player::DramaFolder>(options_.dramaDir, options_.cacheDir);
    std::shared_ptr<player::DramaData::Chapter> entry;
    if (!folder_->LoadDrama(*world_, error) || !folder_->FindChapter(options_.chapterId, entry, error)) return false;
    chapter_ = folder_->LoadChapter(*entry, *world_, error);
    if (!chapter_) return false;
    chapterId_ = entry->id;
    out_ << "chapter " << Quoted(entry->id) << " from " << Quoted(entry->path) << ": " << chapter_->states.size()
         << " states\n";
    return true;
}

void PlaySession::Run() {
    world_->CreateEntity("Engine")->AddComponent<player::Engine>();
    world_->CreateEntity("General")->AddComponent<player::GeneralModule>();
    player::AddSoundModules(*world_);
    player::AddTransitionModule(*world_);
    // Lines and choices as the reader meets them; with --capture the player's view (AttachPlayerView) is
    // the content module's UI instead.
    if (options_.captureDir.empty()) AttachContentTrace(*this, options_.choose, options_.answer);
    logModule_ = std::make_unique<LogModule>(*chapter_);
    for (const SetupHook& hook : setupHooks_)
        hook(*this);
    // Last and in front, so that its event of a command precedes the ones other modules add.
    Engine::RegisterModule(logModule_.get(), false, -1);

    Engine::SetChapter(chapter_);
    Engine::Load(std::nullopt, std::nullopt, [this] { logModule_->Note("  chapter ready"); });
    PrintFrame(0);
    // Files of a served drama arrive in real time: frames spent waiting for them are not counted (a minute
    // at most in all), so --frames plays a served drama as far as a local one.
    auto waitLeft = std::chrono::steady_clock::duration(std::chrono::minutes(1));
    for (int64_t frame = 1; frame <= options_.frames; ++frame) {
        world_->Tick();
        while (Engine::IsLoading() && waitLeft.count() > 0) {
            const auto start = std::chrono::steady_clock::now();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            world_->Tick();
            waitLeft -= std::chrono::steady_clock::now() - start;
        }
        for (const FrameHook& hook : frameHooks_)
            hook(frame);
        PrintFrame(frame);
    }
    PrintSummary();
}

void PlaySession::PrintFrame(int64_t frame) {
    std::vector<std::string> lines = logModule_->TakeLines();
    std::vector<std::pair<std::string, std::string>> now(Engine::GetVariables().begin(), Engine::GetVariables().end());
    if (options_.log) {
        std::string changes;
        for (const auto& [name, value] : now) {
            bool same = false;
            for (const auto& [oldName, oldValue] : lastVariables_)
                if (oldName == name) same = oldValue == value;
            if (!same) changes += " " + platform::Log::Escaped(name) + "=" + Quoted(value);
        }
        for (const auto& [oldName, oldValue] : lastVariables_) {
            bool kept = false;
            for (const auto& [name, value] : now)
                kept = kept || name == oldName;
            if (!kept) changes += " " + platform::Log::Escaped(oldName) + " removed";
        }
        if (!changes.empty()) lines.push_back("  variables" + changes);
        if (!lines.empty()) {
            const auto& timeline = Engine::Instance() ? Engine::Instance()->CurrentTimeline() : nullptr;
            out_ << "frame " << frame << "  world " << Seconds(world_->GetTime().GameTime()) << "  timeline "
                 << (timeline ? Seconds(player::StoryTimeline::ToSeconds(timeline->Time())) : std::string("-")) << '\n';
            for (const std::string& line : lines)
                out_ << line << '\n';
        }
    }
    lastVariables_ = std::move(now);
}

void PlaySession::PrintSummary() {
    const char* status = Engine::IsLoading() ? "loading" : Engine::IsReady() ? "playing" : "stopped";
    out_ << "after " << options_.frames << " frames of " << Seconds(options_.step) << ": " << status << '\n';
    out_ << "variables:";
    if (lastVariables_.empty()) out_ << " none";
    for (const auto& [name, value] : lastVariables_)
        out_ << ' ' << platform::Log::Escaped(name) << '=' << Quoted(value);
    out_ << '\n';
}

int RunPlayCommand(ToolArgs args, std::ostream& out, std::ostream& err) {
    PlayOptions options;
    std::string error;
    if (!ParsePlayOptions(args, options, error)) {
        Fail(err, error);
        err << "usage:\n" << kPlayUsage;
        return 2;
    }
    LogToStream logToErr(err);
    // The tool plays at a fixed step: videos show the frame due at each step, however fast they decode.
    platform::VideoPlayer::SetFrameExact(true);
    // Declared before the session: the device outlives the world and what it drew.
    std::unique_ptr<platform::RenderDevice> device;
    if (!options.captureDir.empty()) {
        if (platform::RenderDevice* current = platform::RenderDevice::Current()) {
            current->ResizeScreen(kCaptureWidth, kCaptureHeight);
        } else {
            device = platform::RenderDevice::CreateHeadless(kCaptureWidth, kCaptureHeight);
            if (!device) return Fail(err, "no render device for --capture");
        }
    }
    PlaySession session(std::move(options), out);
    if (!session.LoadChapter(error)) return Fail(err, error);
    bool captured = true;
    if (!session.Options().captureDir.empty()) AttachPlayerView(session, captured);
    // What the chapter fetches while it plays comes from the drama folder too.
    session.GetFolder()->WithProvider([&] { session.Run(); });
    // A content check: what the run did not reach must be readable too.
    const size_t bad = CheckDramaFiles(*session.GetFolder(), session.GetWorld());
    if (bad > 0)
        return Fail(err,
                    std::to_string(bad) + (bad == 1 ? " file" : " files") + " that the drama names cannot be read");
    return captured ? 0 : Fail(err, "some frames could not be captured");
}

std::string Quoted(const std::string& text) {
    // JSON leaves DEL and the C1 controls as they are; the escape keeps them off the terminal.
    return platform::Log::Escaped(nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace narravel::tools
