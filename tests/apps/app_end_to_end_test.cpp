// The whole road, as a new user meets it: narravel-app's assembly, headless, against the operator server
// as narravel-operator-server sets it up, on the built sample. The first run starts from nothing and reads
// the whole sample with the default choices, visiting the menu screens and the slot machine on the way;
// the second resumes where the server's save says; the third meets a login that keeps failing and
// retries from the error dialog. The expected path comes from the drama itself: its chapters from its
// drama record, its lines from what the player shows for the same choices.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>

#include "api/records/progress_records.h"
#include "app/app_controller.h"
#include "app/built_node_kinds.h"
#include "drama/record_json.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "operator_program.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx_test_support.h"
#include "support/app_run.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/game_ui_view.h"
#include "ui/modals/modal_scene.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
constexpr const char* kSecret = "end-to-end-secret";

using Log = std::vector<LogCapture::Entry>;

// What follows `marker` in each log line that has it, in order.
std::vector<std::string> After(const Log& log, const std::string& marker) {
    std::vector<std::string> out;
    for (const auto& e : log)
        if (auto at = e.message.find(marker); at != std::string::npos)
            out.push_back(e.message.substr(at + marker.size()));
    return out;
}

bool Has(const Log& log, const std::string& text) {
    for (const auto& e : log)
        if (e.message.find(text) != std::string::npos) return true;
    return false;
}

size_t CountOf(const Log& log, const std::string& text) {
    size_t n = 0;
    for (const auto& e : log)
        n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}

// The drama's chapters, episode by episode, from its built drama record.
std::vector<std::vector<std::string>> Chapters(const fs::path& drama) {
    std::ifstream in(drama / "drama.dat", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto json = drama::RecordJson::Dump(bytes);
    std::vector<std::vector<std::string>> out;
    if (!json) return out;
    const auto& record = json->contains("drama") ? (*json)["drama"] : *json;
    if (!record.contains("episodes")) return out;
    for (const auto& episode : record["episodes"]) {
        out.emplace_back();
        if (!episode.is_object() || !episode.contains("chapters")) continue;
        for (const auto& chapter : episode["chapters"])
            if (chapter.is_object() && chapter.contains("id") && chapter["id"].is_string())
                out.back().push_back(chapter["id"].get<std::string>());
    }
    return out;
}

// The lines the player shows for the default choices, reading the drama folder directly.
std::vector<std::string> PlayerLines(const fs::path& drama, double seconds) {
    const std::string command = std::string(NARRAVEL_PLAYER_BIN) + " --headless --width 270 --height 480 --drama '" +
                                drama.string() + "' --seconds " + std::to_string(int(seconds) + 1) + " 2>&1";
    std::vector<std::string> out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, pipe)) {
        std::string line(buffer);
        if (!line.empty() && line.back() == '\n') line.pop_back();
        if (auto at = line.find("] line: "); at != std::string::npos) out.push_back(line.substr(at + 8));
    }
    ::pclose(pipe);
    return out;
}

// The seconds of the last stamped log line ("[12.34 s] ...").
double LastStamp(const Log& log) {
    double last = 0;
    for (const auto& e : log)
        if (e.message.rfind("[", 0) == 0) last = std::max(last, std::atof(e.message.c_str() + 1));
    return last;
}

class AppEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        // As the programs do: every record the drama's and the server's files hold, before the first read.
        drama::RegisterDramaRecords();
        app::RegisterBuiltNodeRecords();
        std::string error;
        ASSERT_TRUE(app::ParseOperatorProgramArguments(std::vector<const char*>{"--port", "0"}, kSecret, args, error))
            << error;
        ASSERT_TRUE(fs::exists(fs::path(NARRAVEL_SAMPLE_DRAMA_DIR) / "drama.dat")) << "the sample is not built";
        server = std::make_unique<OperatorServer>(args.options);
    }
    void TearDown() override {
        if (server) server->Stop();
    }
    app::AppProgramOptions Options(long long frames) const {
        return run.Options(server->TokenUrl(), server->ApiUrl(), OperatorServer::CaFile(), frames);
    }
    // The log lines that are errors, and those showing a text key instead of its text.
    static void ExpectCleanLog(const Log& log, bool errorsAllowed) {
        std::set<std::string> errors;
        for (const auto& e : log) {
            if (!errorsAllowed && e.level == platform::LogLevel::Error) errors.insert(e.message);
            const bool shown = e.message.find("dialog: ") != std::string::npos ||
                               e.message.find("line: ") != std::string::npos ||
                               e.message.find("choice offered") != std::string::npos ||
                               e.message.find("answered: ") != std::string::npos;
            if (shown) {
                EXPECT_TRUE(AppRun::BareKeys(e.message).empty()) << e.message;
            }
        }
        for (const auto& e : errors)
            ADD_FAILURE() << "error logged: " << e;
    }

    app::OperatorProgramArguments args;
    std::unique_ptr<OperatorServer> server;
    AppRun run;
};

TEST_F(AppEndToEndTest, ANewUserReadsTheWholeSampleThenResumesThenRetriesAFailedLogin) {
    const fs::path drama = NARRAVEL_SAMPLE_DRAMA_DIR;
    const auto episodes = Chapters(drama);
    ASSERT_FALSE(episodes.empty());
    std::map<std::string, size_t> drawnAtFirstLine; // chapter -> colours in the scene above the text box

    // --- 1: a new user, the whole sample, the menu visited once ----------------------------------------
    app::AppProgramOptions first = Options(30 * 60 * 8);
    first.menuRun = true;
    std::string chapter;
    bool lineSeen = false;
    const Log one = run.Run(first, kSecret, [&](app::AppProgram& p, platform::Host&) {
        const player::Engine* engine = player::Engine::Instance();
        if (engine && engine->GetChapter() && engine->GetChapter()->id != chapter) {
            chapter = engine->GetChapter()->id;
            lineSeen = false;
        }
        // The first frame of each chapter whose text box shows a line: what the scene draws above it.
        auto* box = p.GameView() ? p.GameView()->_textBox.Get() : nullptr;
        if (!lineSeen && !chapter.empty() && box && box->_text && !box->_text->text().empty() &&
            box->GetEntity().ActiveInHierarchy()) {
            lineSeen = true;
            const auto pixels = platform::Graphics::ReadScreenPixels();
            std::set<uint32_t> colours;
            for (size_t i = 0; i < pixels.size() / 2; ++i) // the upper half: the scene
                colours.insert(uint32_t(pixels[i].r) << 16 | uint32_t(pixels[i].g) << 8 | pixels[i].b);
            drawnAtFirstLine[chapter] = colours.size();
        }
        return false;
    });
    ExpectCleanLog(one, false);
    // Each chapter's scene draws something (a picture, a skeleton, the video) by its first line.
    for (const auto& [id, colours] : drawnAtFirstLine)
        EXPECT_GT(colours, 8u) << "chapter " << id << " shows an empty scene at its first line";
    // The start-up's calls in order, the language and the name asked once each.
    std::vector<std::string> calls;
    for (const auto& c : server->Calls())
        if (!c.endpoint.empty()) calls.push_back(c.endpoint);
    const std::vector<std::string> startUp = {"LanguageListEndpoint", "LanguageEndpoint", "I18nEndpoint",
                                              "LoginEndpoint"};
    ASSERT_GE(calls.size(), startUp.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 4), startUp);
    EXPECT_EQ(CountOf(one, "Headless: taking the list's selected option"), 1u);
    EXPECT_EQ(CountOf(one, "Headless: taking the proposed name"), 1u);
    // Every chapter of every episode, in the drama's order.
    const std::vector<std::string> played = After(one, "chapter: ");
    size_t at = 0;
    for (const auto& episode : episodes)
        for (const auto& id : episode) {
            auto found = std::find(played.begin() + std::ptrdiff_t(std::min(at, played.size())), played.end(), id);
            EXPECT_NE(found, played.end()) << "chapter " << id << " was not played (in order)";
            if (found != played.end()) at = size_t(found - played.begin()) + 1;
        }
    // The chapter-end dialog, answered with its continue button, when a chapter ends with one.
    const std::string next = player::ui::ModalTexts::English().at("CHAPTER_END_CONTINUE");
    size_t chapters = 0;
    for (const auto& e : episodes)
        chapters += e.size();
    if (chapters > episodes.size()) {
        EXPECT_TRUE(Has(one, "answered: " + next));
    }
    // A premium choice goes through its purchase on the server.
    if (Has(one, "(premium, ")) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), "PurchaseEndpoint"), calls.end());
    }
    // The menu screens and one spin of the slot machine.
    for (const char* screen : {"screen: main menu", "screen: shop", "settings", "screen: slot machine"})
        EXPECT_TRUE(Has(one, screen)) << screen;
    if (episodes.size() > 1) {
        EXPECT_TRUE(Has(one, "screen: season list"));
    }
    EXPECT_TRUE(Has(one, "slot machine: spin over"));
    EXPECT_NE(std::find(calls.begin(), calls.end(), "MinigameSpinEndpoint"), calls.end());
    EXPECT_TRUE(Has(one, "game end"));
    // Every line the player shows for the same (default) choices, in order.
    const std::vector<std::string> shown = After(one, "] line: ");
    const std::vector<std::string> expected = PlayerLines(drama, LastStamp(one));
    ASSERT_FALSE(expected.empty());
    at = 0;
    for (const auto& line : expected) {
        auto found = std::find(shown.begin() + std::ptrdiff_t(std::min(at, shown.size())), shown.end(), line);
        EXPECT_NE(found, shown.end()) << "the app did not show (in order): " << line;
        if (found != shown.end()) at = size_t(found - shown.begin()) + 1;
    }

    // --- 2: the same data again: no questions, the chapter the server's save names ----------------------
    std::string user;
    for (const auto& c : server->Calls())
        if (!c.user.empty()) user = c.user;
    std::string saved;
    for (const auto& [key, slot] : server->User(user).slots) {
        const size_t e = size_t(slot.storyId - 1), c = size_t(slot.chapterId - 1);
        if (slot.storyId >= 1 && e < episodes.size() && slot.chapterId >= 1 && c < episodes[e].size())
            saved = episodes[e][c];
    }
    ASSERT_FALSE(saved.empty()) << "the server holds no save of the first run";
    int playingFrames = 0;
    const Log two = run.Run(Options(30 * 60), kSecret, [&](app::AppProgram& p, platform::Host&) {
        playingFrames = p.Controller() && p.Controller()->IsPlaying() ? playingFrames + 1 : 0;
        return playingFrames > 90; // three seconds of the resumed chapter
    });
    ExpectCleanLog(two, false);
    EXPECT_FALSE(Has(two, "Headless: taking the list's selected option"));
    EXPECT_FALSE(Has(two, "Headless: taking the proposed name"));
    const auto resumed = After(two, "chapter: ");
    ASSERT_FALSE(resumed.empty());
    EXPECT_EQ(resumed.front(), saved);
    EXPECT_FALSE(After(two, "] line: ").empty());

    // --- 3: the login fails twice over (each time after the client's own retries): the error dialog's OK
    // tries again, and the story comes back ------------------------------------------------------------------
    server->FailLogins(6);
    playingFrames = 0;
    const Log three = run.Run(Options(30 * 120), kSecret, [&](app::AppProgram& p, platform::Host&) {
        playingFrames = p.Controller() && p.Controller()->IsPlaying() ? playingFrames + 1 : 0;
        return playingFrames > 30;
    });
    ExpectCleanLog(three, true);
    EXPECT_EQ(CountOf(three, "| " + app::AppController::BuiltInTexts().at("NETWORK_DEFAULT_ERROR")), 2u);
    EXPECT_TRUE(Has(three, "screen: story"));
}

} // namespace
} // namespace narravel::test
