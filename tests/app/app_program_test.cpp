// The whole app as narravel-app assembles it, headless against the test operator server: the language
// list on the real loading modal, the name prompt on the real menu, downloads, then the first chapter's
// text in the in-game text box and on screen. And the program's command line.
#include <gtest/gtest.h>

#include <set>

#include <sys/stat.h>

#include "app_controller_fixture.h"
#include "app_program.h"
#include "drama/file_store.h"
#include "platform/core/preferences.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx_test_support.h"
#include "platform/host/host.h"
#include "support/log_capture.h"
#include "ui/ingame/game_text_ui.h"
#include "ui/ingame/game_ui_view.h"

namespace narravel::test {
namespace {

// Stops the host once the story shows a line (or the frame budget runs out).
class StopOnFirstLine : public platform::Behaviour {
public:
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }
    // Both pointers are borrowed from the test, which sets them before the host starts running
    // frames.
    app::AppProgram* program = nullptr;
    platform::Host* host = nullptr;
    // Stays empty if the frame budget runs out first, which the test reports as no line having
    // reached the text box.
    std::string line;

protected:
    void LateUpdate() override {
        auto* view = program ? program->GameView() : nullptr;
        auto* box = view ? view->_textBox.Get() : nullptr;
        if (!program->Controller() || !program->Controller()->IsPlaying() || !box || !box->_text) return;
        // Text in a box that is inactive, itself or through a parent, is not on screen yet and
        // does not count as shown.
        if (box->_text->text().empty() || !box->_text->GetEntity().ActiveInHierarchy()) return;
        line = box->_text->text();
        host->RequestQuit();
    }
};

// The pointers borrow the strings' buffers, so the vector passed in must outlive the result and
// stay unchanged. No program name is put in front: the parser gets the options alone.
std::vector<const char*> Args(const std::vector<std::string>& args) {
    std::vector<const char*> out;
    for (const auto& a : args)
        out.push_back(a.c_str());
    return out;
}

TEST(AppProgramArgs, ServerDataAndCaptureOptionsParseAndBadOnesAreRefused) {
    std::string error;
    const std::vector<std::string> good = {"--token-url", "https://h/token", "--api-url", "https://h/api",
                                           "--ca-file",   "ca.pem",          "--data",    "d",
                                           "--headless",  "--frames",        "90",        "--capture",
                                           "out",         "--every",         "30",        "--client-secret-env",
                                           "MY_SECRET"};
    auto o = app::ParseAppArgs(Args(good), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->tokenUrl, "https://h/token");
    EXPECT_EQ(o->apiUrl, "https://h/api");
    EXPECT_EQ(o->caFile, "ca.pem");
    EXPECT_EQ(o->dataDir, "d");
    // The option carries the name of a variable, not the secret itself.
    EXPECT_EQ(o->secretVariable, "MY_SECRET");
    EXPECT_TRUE(o->host.headless);
    EXPECT_EQ(o->host.maxFrames, 90);
    // 90 frames with a capture every 30 give frames 30, 60 and 90, which become the times 1.0, 2.0
    // and 3.0: 30 frames count as one unit of time.
    EXPECT_EQ(o->host.captureTimes, (std::vector<double>{1.0, 2.0, 3.0}));

    const std::vector<std::vector<std::string>> bad = {
        {"--api-url", "https://h/api"},                                                            // no token address
        {"--token-url", "t", "--api-url", "a", "--every", "0", "--capture", "o", "--frames", "9"}, // K < 1
        {"--token-url", "t", "--api-url", "a", "--every", "5"},                                    // no capture
        {"--token-url", "t", "--api-url", "a", "--client-secret-env", ""},
        {"--token-url", "t", "--api-url", "a", "--bogus"},
        {"--token-url"},
    };
    for (const auto& args : bad) {
        // Cleared for each row, or a message left by the row before would satisfy the check that
        // this one gave a reason.
        error.clear();
        // Labelled by the first argument because the last row has only one.
        EXPECT_FALSE(app::ParseAppArgs(Args(args), error)) << args.front();
        EXPECT_FALSE(error.empty());
    }
}

TEST(AppProgramArgs, TheReadersChoicesAnswersAndMenuRunParseAndBadOnesAreRefused) {
    std::string error;
    const std::vector<std::string> good = {"--token-url", "t",         "--api-url", "a",
                                           "--choose",    "1,0,2",     "--answer",  "0,1",
                                           "--menu",      "--capture", "out",       "--capture-shown"};
    auto o = app::ParseAppArgs(Args(good), error);
    ASSERT_TRUE(o) << error;
    // The list keeps the order given and accepts zero; the rows below show that an empty element
    // or a negative number is refused.
    EXPECT_EQ(o->choose, (std::vector<int>{1, 0, 2}));
    EXPECT_EQ(o->answer, (std::vector<int>{0, 1}));
    EXPECT_TRUE(o->menuRun);
    EXPECT_TRUE(o->captureShown);
    const std::vector<std::vector<std::string>> bad = {
        {"--token-url", "t", "--api-url", "a", "--choose", "1,,0"},
        {"--token-url", "t", "--api-url", "a", "--choose", "-1"},
        {"--token-url", "t", "--api-url", "a", "--answer", "x"},
        {"--token-url", "t", "--api-url", "a", "--answer"},
        {"--token-url", "t", "--api-url", "a", "--capture-shown"}, // no capture folder
    };
    for (const auto& args : bad) {
        error.clear();
        // The first four arguments are the same addresses in each row, so the fifth names the
        // option being tried. A new row needs at least five entries.
        EXPECT_FALSE(app::ParseAppArgs(Args(args), error)) << args[4];
        EXPECT_FALSE(error.empty());
    }
}

TEST(AppProgram, RefusesToStartWithoutAClientSecret) {
    platform::World world;
    app::AppProgramOptions options;
    // A loopback address keeps this test away from any outside server.
    options.tokenUrl = options.apiUrl = "https://127.0.0.1:1/";
    std::string error;
    EXPECT_EQ(app::AppProgram::Build(
                  world, options, "", true, [] {}, error),
              nullptr);
    // The options leave the variable's name at its default, and the message has to tell the user
    // that name.
    EXPECT_NE(error.find("NARRAVEL_CLIENT_SECRET"), std::string::npos);
}

TEST(AppProgram, HeadlessRunReachesTheFirstChapterTextOnScreen) {
    ASSERT_NE(SharedDevice(), nullptr);
    OperatorServer op(AppServerOptions());
    std::random_device random;
    // The random suffix keeps runs from sharing a folder. The empty data folder also makes this a
    // first start, which the later checks for the language and name questions depend on.
    const auto root = std::filesystem::temp_directory_path() / ("narravel-app-program-" + std::to_string(random()));
    platform::Folders::SetTemporaryCache(root / "cache");
    app::AppProgramOptions options;
    options.tokenUrl = op.TokenUrl();
    options.apiUrl = op.ApiUrl();
    options.caFile = OperatorServer::CaFile();
    options.dataDir = (root / "data").string();
    options.host.headless = true;
    options.host.width = 270;
    options.host.height = 480;
    options.host.maxFrames = 3000;
    // Created before the host and the program so that their start-up messages are captured too.
    LogCapture log;
    std::string line;
    std::vector<platform::Color32> pixels;
    {
        // The program is declared after the host and so is destroyed before it. The text and the
        // pixels are copied to variables outside this block because they are checked once both are
        // gone.
        platform::Host host(options.host);
        ASSERT_TRUE(host.Start());
        std::string error;
        auto program = app::AppProgram::Build(
            host.GetWorld(), options, kAppSecret, true, [&] { host.RequestQuit(); }, error);
        ASSERT_NE(program, nullptr) << error;
        // The component lives in the host's world, so its line must be read before the block ends.
        auto* stop = host.GetWorld().CreateEntity("Stop")->AddComponent<StopOnFirstLine>();
        stop->program = program.get();
        stop->host = &host;
        EXPECT_EQ(host.Run(), 0);
        line = stop->line;
        pixels = platform::Graphics::ReadScreenPixels();
        ASSERT_NE(program->Controller(), nullptr);
        EXPECT_TRUE(program->Controller()->IsPlaying());
        EXPECT_FALSE(player::ui::LoadingUI::IsScreenWanted());
    }
    ASSERT_FALSE(line.empty()) << "no line reached the text box";
    // The chapter's first line, the part not yet revealed in a transparent colour.
    std::string plain;
    // Drops the markup: at a '<' the index jumps to the matching '>', which is not copied, and the
    // loop moves on. For example, "The <b>ferry</b>" becomes "The ferry". A tag that never closes
    // gives npos, and the next line leaves the loop before that is used as an index.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '<') i = line.find('>', i);
        if (i == std::string::npos) break;
        if (line[i] != '>') plain += line[i];
    }
    EXPECT_EQ(plain, "The ferry leaves at nine. Do we have the fare?") << line;
    // The first start asked for the language on the loading modal and for the name on the menu.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Headless: taking the list's selected option"));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Headless: taking the proposed name"));
    // The secret never reaches the log.
    for (const auto& entry : log.Entries())
        EXPECT_EQ(entry.message.find(kAppSecret), std::string::npos) << entry.message;
    // Something besides the clear colour is drawn: the scene and the text box.
    ASSERT_EQ(pixels.size(), size_t(270 * 480));
    std::set<uint32_t> colours;
    // Packs red, green and blue into one number, so (1, 2, 3) becomes 0x010203. Alpha is left out:
    // pixels that differ only there count as one colour.
    for (const auto& p : pixels)
        colours.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
    EXPECT_GT(colours.size(), 20u);
    // The data folder holds the device password (preferences) and its backup ("ug"), the save and the
    // settings: for the user only, whatever the umask.
    auto mode = [](const std::filesystem::path& path) {
        struct stat st {};
        // lstat reports on the entry itself and does not follow a symbolic link. The mask keeps
        // the set-id and sticky bits along with the permissions, so an extra one fails the
        // comparison, as does the -1 for a missing path.
        return ::lstat(path.c_str(), &st) == 0 ? int(st.st_mode & 07777) : -1;
    };
    const auto data = root / "data";
    EXPECT_EQ(mode(data), 0700);
    EXPECT_EQ(mode(data / platform::Preferences::kFileName), 0600);
    int storeFiles = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(data / player::FileStore::FolderName)) {
        // Folders need the execute bit to be entered, so the 0600 expected below applies to files
        // only.
        if (!entry.is_regular_file()) continue;
        ++storeFiles;
        EXPECT_EQ(mode(entry.path()), 0600) << entry.path();
    }
    // Without a minimum, an empty store would pass the loop above with nothing checked.
    EXPECT_GE(storeFiles, 2) << "at least the ids and the drama record";
    op.Stop();
    platform::Folders::Reset();
    std::error_code ec;
    // With an error code the removal does not throw on a file system error, so a failed clean-up
    // does not fail the test.
    std::filesystem::remove_all(root, ec);
}

} // namespace
} // namespace narravel::test
