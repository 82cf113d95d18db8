// The desktop player on the bundled sample drama, headless: the story UI shows the lines in its text box
// (checked on read-back pixels), the choice is answered with --choose, and the log tells the story.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <span>

#include <unistd.h>

#include "drama/commands/scene2d_commands.h"
#include "drama/record_json.h"
#include "drama/record_registry.h"
#include "drama/registered_types.h"
#include "engine/engine.h"
#include "engine/engine_module.h"
#include "modules/content_module.h"
#include "modules/experimental_module.h"
#include "modules/transcript_recorder.h"
#include "platform/audio/sound_file_reader.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/host/host.h"
#include "platform/net/http_client.h"
#include "player/drama_folder.h"
#include "player/drama_view.h"
#include "player/player_app.h"
#include "player/player_story_flow.h"
#include "resources/audio_clip_loader.h"
#include "resources/local_directory_provider.h"
#include "resources/zip_fixture.h"
#include "support/https_test_server.h"
#include "support/log_capture.h"
#include "support/sample_layout.h"

#if NARRAVEL_HAVE_SCENE2D
#include "app/built_node_kinds.h"
#include "nodes/skeletal/dragonbones_node.h"
#include "scene/scene_2d.h"
#include "scene/scene_2d_data.h"
#include "scene/scene_object.h"
#endif

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using platform::Color32;

const fs::path kSample = fs::path(NARRAVEL_SOURCE_DIR) / "samples" / "sample-drama";

void ResetStatics() {
    player::Engine::ResetStaticsForTesting();
    player::Content::ResetStaticsForTesting();
#if NARRAVEL_HAVE_SCENE2D
    player::Scene2D::ResetStaticsForTesting();
    player::SceneGraph::ResetStaticsForTesting();
#endif
}

class PlayerDramaTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        drama::RegisterDramaRecords();
#if NARRAVEL_HAVE_SCENE2D
        app::RegisterBuiltNodeRecords();
#endif
        ResetStatics();
        dir = fs::temp_directory_path() / ("narravel_player_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        LayOutSample(kSample, dir, [](const fs::path& source, const fs::path& target) {
            std::ifstream in(source);
            const auto bytes = drama::RecordJson::Pack(drama::RecordJson::Json::parse(in));
            std::ofstream(target, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        });
    }
    void TearDown() override {
        ResetStatics();
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    fs::path dir;
};

// A headless host of w x h pixels stepping at fps frames a second, stopping after maxSeconds.
platform::HostOptions Headless(int width, int height, int fps, double maxSeconds) {
    platform::HostOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    options.targetFrameRate = fps;
    options.maxSeconds = maxSeconds;
    return options;
}

// What a written mix holds: its layout and the mean level (0..1) between two fractions of its length.
struct Heard {
    int channels = 0, frequency = 0;
    int64_t frames = 0;
    double level = 0;
};
Heard Listen(const fs::path& wav, double from, double to) {
    std::ifstream in(wav, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    std::string error;
    auto reader = platform::SoundFileReader::Open(std::make_shared<platform::MemoryByteSource>(bytes),
                                                  platform::AudioFormat::Wav, error);
    EXPECT_TRUE(reader) << error;
    if (!reader) return {};
    Heard heard{reader->Channels(), reader->Frequency(), reader->Frames(), 0};
    std::vector<int16_t> pcm(size_t(heard.frames) * size_t(heard.channels));
    reader->Read(pcm);
    const size_t begin = size_t(double(pcm.size()) * from), end = size_t(double(pcm.size()) * to);
    double sum = 0;
    for (size_t i = begin; i < end; ++i)
        sum += std::abs(pcm[i]) / 32768.0;
    heard.level = end > begin ? sum / double(end - begin) : 0;
    return heard;
}

bool Near(Color32 a, Color32 b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

// The same drama served over https: played through the web cache, then again from the cache alone.
TEST_F(PlayerDramaTest, DramaAtAnHttpsAddressPlaysAndThenPlaysFromTheCache) {
    test::HttpsTestServer server;
    server.ServeFolder("/sample/", dir.string());
    platform::HttpClient::Shared().SetCaFile(test::HttpsTestServer::CaFile());
    const std::string cache = (dir / "web-cache").string();
    for (int run = 0; run < 2; ++run) {
        LogCapture log;
        {
            platform::HostOptions options = Headless(90, 160, 10, 2);
            platform::Host host(options);
            ASSERT_TRUE(host.Start());
            // As the player's main does: the app-wide provider is the drama's.
            player::ResourceProvider::SetProvider(player::DramaFolder::MakeProvider(server.Url("/sample"), cache));
            std::string error;
            auto* view =
                player::StartDrama(host.GetWorld(), server.Url("/sample"), std::nullopt, {1}, true, error, cache);
            ASSERT_NE(view, nullptr) << error;
            EXPECT_EQ(host.Run(), 0);
            player::ResourceProvider::SetProvider(nullptr);
        }
        EXPECT_TRUE(
            log.Contains(platform::LogLevel::Info, "line: Mira: The ferry leaves at nine. Do we have the fare?"))
            << run;
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
        if (run == 0) {
            EXPECT_EQ(server.RequestCount("/sample/drama.dat"), 1u);
            server.Stop();
        }
    }
    platform::HttpClient::Shared().SetCaFile({});
}

// A served drama's sounds (and videos) come through the web cache: before they are cached the provider
// names no file, so the loaders read the bytes through the cache; once cached it names the local file, and
// the sound loads with the server gone.
TEST_F(PlayerDramaTest, AServedDramasSoundsAreKeptInTheWebCache) {
    test::HttpsTestServer server;
    server.ServeFolder("/sample/", dir.string());
    platform::HttpClient::Shared().SetCaFile(test::HttpsTestServer::CaFile());
    platform::Host host(Headless(64, 64, 10, 1));
    ASSERT_TRUE(host.Start());
    auto provider = player::DramaFolder::MakeProvider(server.Url("/sample"), (dir / "sound-cache").string());
    const std::string sound = "audio/gulls.wav";
    std::string path;
    EXPECT_FALSE(player::ResourceProvider::TryGetFilePath(provider.get(), sound, path)) << path;
    bool answered = false;
    player::ResourceProvider::LoadData(provider.get(), sound,
                                       player::ResourceProvider::BytesCallback(
                                           [&](std::optional<player::ResourceProvider::Bytes>) { answered = true; }));
    ASSERT_TRUE(player::DramaFolder::Await(host.GetWorld(), answered));
    server.Stop();
    ASSERT_TRUE(player::ResourceProvider::TryGetFilePath(provider.get(), sound, path));
    EXPECT_TRUE(fs::is_regular_file(path)) << path;
    EXPECT_EQ(path.rfind((dir / "sound-cache").string(), 0), 0u) << path;
    std::shared_ptr<platform::AudioClip> clip;
    bool loaded = false;
    player::AudioClipLoader loader;
    loader.LoadClip(
        sound, false,
        [&](std::shared_ptr<platform::AudioClip> c) {
            clip = std::move(c);
            loaded = true;
        },
        provider.get());
    ASSERT_TRUE(player::DramaFolder::Await(host.GetWorld(), loaded));
    EXPECT_NE(clip, nullptr);
    EXPECT_EQ(server.RequestCount("/sample/" + sound), 1u);
    platform::HttpClient::Shared().SetCaFile({});
}

TEST_F(PlayerDramaTest, SampleChapterShowsItsLinesAndTakesTheChosenBranch) {
    constexpr int kW = 270, kH = 480;
    LogCapture log;
    std::vector<Color32> pixels;
    {
        platform::HostOptions options;
        options.headless = true;
        options.width = kW;
        options.height = kH;
        options.targetFrameRate = 10; // the story runs on frame-clock seconds: few frames, same story
        options.maxSeconds = 11.5;    // past the choice, just before the chapter's end and its menu
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        std::string error;
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {1}, true, error);
        ASSERT_NE(view, nullptr) << error;
        EXPECT_EQ(host.Run(), 0);
        pixels = platform::Graphics::ReadScreenPixels();
        EXPECT_TRUE(view->UI()->TextBoxShown());
        EXPECT_EQ(view->UI()->SpeakerShown(), "Theo");
        // The backlog recorded the lines read, and the Experimental module plays its layout commands.
        ASSERT_NE(view->Transcript(), nullptr);
        EXPECT_NE(view->Transcript()->GetText().find("Mira: The ferry leaves at nine."), std::string::npos)
            << view->Transcript()->GetText();
        const auto modules = player::Engine::Modules();
        EXPECT_TRUE(std::any_of(modules.begin(), modules.end(),
                                [](auto* m) { return dynamic_cast<player::Experimental*>(m) != nullptr; }));
        EXPECT_TRUE(std::any_of(modules.begin(), modules.end(), [&](auto* m) { return m == view->Transcript(); }));
    }

    // The story, in order, as logged.
    const std::vector<std::string> expected = {
        "line: Mira: The ferry leaves at nine. Do we have the fare?",
        "line: Theo: Five coins, found in my coat. Just enough.",
        "line: Mira: Two tickets, please.",
        "choice offered 0: Stay on deck",
        "choice offered 1: Go down to the cabin",
        "chose 1: Go down to the cabin",
        "line: Theo: Wake me when we land.",
    };
    const std::string all = log.Text();
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << all;
        at = found + line.size();
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
    EXPECT_EQ(all.find("shore"), std::string::npos);

    // The last frame: the text box across the bottom (its colour over the background), the speaker's
    // plate on its top-left edge, light letters of the line inside it, and the empty screen above.
    ASSERT_EQ(pixels.size(), size_t(kW) * kH);
    const Color32 background = At(pixels, kW, kW / 2, kH / 4);
    const Color32 box = At(pixels, kW, kW / 2, kH - 20);
    EXPECT_TRUE(Near(background, {13, 15, 23, 255}, 3))
        << int(background.r) << "," << int(background.g) << "," << int(background.b);
    EXPECT_GT(int(box.b) - int(background.b), 15) << "no text box at the bottom";
    EXPECT_TRUE(Near(At(pixels, kW, 12, kH - kH * 60 / 480), box, 3)) << "the box spans the width";
    const Color32 plate = At(pixels, kW, 40, kH - int(kH * 215 / 960.0f));
    EXPECT_GT(plate.r, 90);
    EXPECT_GT(plate.b, 110);
    int light = 0;
    for (int y = kH - kH * 190 / 960; y < kH - kH * 120 / 960; ++y)
        for (int x = 10; x < kW - 10; ++x)
            if (At(pixels, kW, x, y).r > 180 && At(pixels, kW, x, y).g > 180) ++light;
    EXPECT_GT(light, 40) << "no letters in the text box";
}

// Watches the game's modal root every frame: when the chapter-end menu came up, what the stack held, and a
// read-back of the screen once the menu had faded in (the frame before is still on the screen while the
// world ticks).
class ChapterEndWatch : public platform::Behaviour {
public:
    player::PlayerStoryFlow* flow = nullptr;
    double shownAt = -1;
    size_t stackWhenShown = 0;
    bool hasContinue = false, hasDramaList = true;
    std::vector<Color32> pixels;

protected:
    void Update() override {
        auto* modals = flow ? flow->Modals() : nullptr;
        if (!modals) return;
        const double now = GetWorld().GetTime().UnscaledTime();
        if (shownAt < 0 && modals->ChapterEndShown()) {
            shownAt = now;
            stackWhenShown = modals->Root()->Count();
            auto& menu = *modals->Root()->_chapterEnd.Get();
            hasContinue = menu._continue->ActiveSelf();
            hasDramaList = menu._dramaList->ActiveSelf();
        }
        if (shownAt >= 0 && pixels.empty() && now >= shownAt + 0.7) pixels = platform::Graphics::ReadScreenPixels();
    }
};

TEST_F(PlayerDramaTest, TheChapterEndMenuComesUpAtTheFirstChapterEndAndItsContinueGoesOnToTheNext) {
    constexpr int kW = 270, kH = 480;
    LogCapture log;
    ChapterEndWatch* watch = nullptr;
    {
        platform::HostOptions options = Headless(kW, kH, 10, 20);
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        std::string error;
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {1}, true, error);
        ASSERT_NE(view, nullptr) << error;
        watch = host.GetWorld().CreateEntity("Watch")->AddComponent<ChapterEndWatch>();
        watch->flow = view->UI();
        EXPECT_EQ(host.Run(), 0);
        ASSERT_GE(watch->shownAt, 0) << "no chapter-end menu";
        EXPECT_EQ(watch->stackWhenShown, 1u);
        EXPECT_TRUE(watch->hasContinue);
        EXPECT_FALSE(watch->hasDramaList) << "this player has no drama list";
        EXPECT_EQ(view->UI()->PopupCount(), 0u) << "continue closed the menu";

        // The menu over the game: a light card in the middle of a dimmed screen, the blue continue pill on it.
        ASSERT_EQ(watch->pixels.size(), size_t(kW) * kH);
        const Color32 card = At(watch->pixels, kW, kW / 2, kH * 600 / 960);
        EXPECT_GT(card.r + card.g + card.b, 600) << int(card.r) << "," << int(card.g) << "," << int(card.b);
        const Color32 next = At(watch->pixels, kW, kW * 120 / 540, kH * 553 / 960); // left of its label
        EXPECT_GT(int(next.b) - int(next.r), 80) << int(next.r) << "," << int(next.g) << "," << int(next.b);
        const Color32 dimmed = At(watch->pixels, kW, kW / 2, kH / 10);
        EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 60);
    }
    const std::string all = log.Text();
    const std::vector<std::string> expected = {
        "line: Theo: Wake me when we land.", "chapter end",           "chapter-end menu",
        "dialog answered: BtnContinue",      "continue: chapter ch2", "Playing chapter ch2",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << all;
        at = found + line.size();
    }
    EXPECT_EQ(all.find("continue: chapter ch2", at), std::string::npos) << "continue ran once";
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
}

// A TextBoxLeftMargin command moves the text box sideways, and it stays moved on screen (the canvas's
// layout keeps the move): the box's left end is bare background afterwards.
TEST_F(PlayerDramaTest, TheTextBoxLeftMarginCommandMovesTheTextBoxOnScreen) {
    using Json = drama::RecordJson::Json;
    constexpr int kW = 270, kH = 480;
    const Json commands = Json::array({Json{{"$type", "Narravel.Player.Commands.UI.Text"},
                                            {"id", "t"},
                                            {"startTime", 0},
                                            {"speaker", "Mira"},
                                            {"text", "Over here."},
                                            {"disableTyping", true}},
                                       Json{{"$type", "Narravel.Player.Commands.Experimental.TextBoxLeftMargin"},
                                            {"id", "m"},
                                            {"startTime", 0.5},
                                            {"value", 200}}});
    const Json chapter = {
        {"$type", "Narravel.Player.Chapter"},
        {"id", "ch1"},
        {"states",
         Json::array({Json{{"$type", "Narravel.Player.Chapter+CommandState"}, {"id", "s"}, {"commands", commands}}})}};
    const auto bytes = drama::RecordJson::Pack(chapter);
    std::ofstream(dir / "chapter1.dat", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::vector<Color32> pixels;
    {
        platform::Host host(Headless(kW, kH, 10, 1.5));
        ASSERT_TRUE(host.Start());
        std::string error;
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::string("ch1"), {}, true, error);
        ASSERT_NE(view, nullptr) << error;
        EXPECT_EQ(host.Run(), 0);
        pixels = platform::Graphics::ReadScreenPixels();
        EXPECT_FLOAT_EQ(view->UI()->View()->_textBox->GetTransform().LocalPosition().x, 200);
    }
    ASSERT_EQ(pixels.size(), size_t(kW) * kH);
    // 200 of the canvas's 1080 units are 50 pixels here: the box now starts past x = 12, and reaches x = 60.
    const Color32 background = At(pixels, kW, kW / 2, kH / 4);
    EXPECT_TRUE(Near(At(pixels, kW, 12, kH - kH * 60 / 480), background, 3)) << "the box left its left end";
    EXPECT_FALSE(Near(At(pixels, kW, 70, kH - kH * 60 / 480), background, 3)) << "the box is drawn further right";
}

// --answer picks a dialog's button by its number in the logged caption list: 1 on the chapter-end menu
// plays the chapter again where the default (its first, agreeing button) goes on to the next.
TEST_F(PlayerDramaTest, AnAnswerListPressesTheNumberedButtonOfEachDialog) {
    struct Case {
        std::vector<int> dialogAnswers;
        const char* pressed;
        const char* then;
    };
    for (const Case& c : {Case{{}, "dialog answered: BtnContinue", "continue: chapter ch2"},
                          Case{{1}, "dialog answered: BtnRestartFree", "restart chapter: chapter ch1"}}) {
        LogCapture log;
        {
            platform::Host host(Headless(90, 160, 10, 14));
            ASSERT_TRUE(host.Start());
            std::string error;
            ASSERT_NE(
                player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {1}, true, error, {}, c.dialogAnswers),
                nullptr)
                << error;
            EXPECT_EQ(host.Run(), 0);
        }
        const std::string all = log.Text();
        const size_t shown = all.find(
            "dialog shown: ModalChapterEnd \"End of the chapter\" [0] \"Next chapter\" [1] \"Play the chapter again\"");
        ASSERT_NE(shown, std::string::npos) << all;
        const size_t pressed = all.find(c.pressed, shown);
        ASSERT_NE(pressed, std::string::npos) << all;
        EXPECT_NE(all.find(c.then, pressed), std::string::npos) << all;
        ResetStatics();
    }
}

#if NARRAVEL_HAVE_SCENE2D
// The scene chapter's pictures (image descriptions) are drawn.
TEST_F(PlayerDramaTest, TheSceneChapterDrawsItsPicture) {
    constexpr int kW = 108, kH = 192;
    LogCapture log;
    std::vector<Color32> pixels;
    {
        platform::HostOptions options;
        options.headless = true;
        options.width = kW;
        options.height = kH;
        options.targetFrameRate = 10;
        options.maxSeconds = 0.5; // before the camera moves
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        std::string error;
        // As the player's main sets it: the story's assets come from the drama folder.
        player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::string("ch2"), {}, true, error);
        ASSERT_NE(view, nullptr) << error;
        EXPECT_EQ(host.Run(), 0);
        pixels = platform::Graphics::ReadScreenPixels();
        player::ResourceProvider::SetProvider(nullptr);
    }
    const std::string all = log.Text();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << all;
    ASSERT_EQ(pixels.size(), size_t(kW) * kH);
    // The harbour picture's low sun, right of the characters: a pale yellow disc.
    const Color32 sun = At(pixels, kW, kW * 430 / 540, kH * 505 / 960);
    EXPECT_GT(int(sun.r), 200) << int(sun.r) << "," << int(sun.g) << "," << int(sun.b);
    EXPECT_GT(int(sun.r) - int(sun.b), 40) << int(sun.r) << "," << int(sun.g) << "," << int(sun.b);
}

// The scene chapter reads on past its first line to the second, and nothing of it is dropped on the way.
TEST_F(PlayerDramaTest, TheSceneChapterReadsOnPastItsFirstLine) {
    LogCapture log;
    {
        platform::Host host(Headless(108, 192, 10, 8));
        ASSERT_TRUE(host.Start());
        player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
        std::string error;
        ASSERT_NE(player::StartDrama(host.GetWorld(), dir.string(), std::string("ch2"), {}, true, error), nullptr)
            << error;
        EXPECT_EQ(host.Run(), 0);
        player::ResourceProvider::SetProvider(nullptr);
    }
    const std::string all = log.Text();
    const size_t first = all.find("line: Mira: Look, the shore is already far behind.");
    ASSERT_NE(first, std::string::npos) << all;
    EXPECT_NE(all.find("line: Theo: Hold on to the rail!", first), std::string::npos) << all;
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << all;
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
}

// The most render textures the pool held at a frame's end.
class PoolWatch : public platform::Behaviour {
public:
    size_t most = 0;

protected:
    void LateUpdate() override { most = std::max(most, platform::RenderTexture::PooledCount()); }
};

// The transitions chapter captures the screen for each of its seven transitions (the last ends at 21 s);
// two seconds after the last, the pool has freed the captures instead of keeping them for the rest of the run.
TEST_F(PlayerDramaTest, CapturesOfFinishedTransitionsAreFreed) {
    platform::RenderTexture::ReleaseUnusedTemporaries();
    LogCapture log;
    platform::HostOptions options = Headless(108, 192, 10, 24);
    platform::Host host(options);
    ASSERT_TRUE(host.Start());
    player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
    std::string error;
    ASSERT_NE(player::StartDrama(host.GetWorld(), dir.string(), std::string("transitions"), {}, true, error), nullptr)
        << error;
    auto* watch = host.GetWorld().CreateEntity("pool watch")->AddComponent<PoolWatch>();
    EXPECT_EQ(host.Run(), 0);
    player::ResourceProvider::SetProvider(nullptr);
    EXPECT_GT(watch->most, 0u) << "the transitions captured the screen";
    EXPECT_EQ(platform::RenderTexture::PooledCount(), 0u);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
}

// Reads the screen back once the world's clock passes each of the given times.
class ScreenAtTimes : public platform::Behaviour {
public:
    std::vector<double> times;
    std::vector<std::vector<Color32>> pixels;

protected:
    void Update() override {
        if (pixels.size() < times.size() && GetWorld().GetTime().UnscaledTime() >= times[pixels.size()])
            pixels.push_back(platform::Graphics::ReadScreenPixels());
    }
};

// The scene chapter's Spine character, the harbour keeper at the left: its head is green (its first skin)
// while it idles, and blue (the skin its variant puts on with the wave) after the change at two seconds.
TEST_F(PlayerDramaTest, TheSceneChapterShowsTheSpineCharacterChangingSkin) {
    constexpr int kW = 270, kH = 480;
    LogCapture log;
    std::vector<std::vector<Color32>> shots;
    {
        platform::HostOptions options = Headless(kW, kH, 10, 3.2);
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
        std::string error;
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::string("ch2"), {}, true, error);
        ASSERT_NE(view, nullptr) << error;
        auto* screen = host.GetWorld().CreateEntity("Screen")->AddComponent<ScreenAtTimes>();
        screen->times = {0.6, 3.0};
        EXPECT_EQ(host.Run(), 0);
        shots = screen->pixels;
        player::ResourceProvider::SetProvider(nullptr);
        const std::string all = log.Text();
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
        EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << all;
    }
    ASSERT_EQ(shots.size(), 2u);
    // The head's middle: scene (100, 1132) of 1080 x 1920. Snowflakes may cross a pixel, so the box votes.
    auto headPixels = [&](const std::vector<Color32>& px, bool blue) {
        const int cx = 100 * kW / 1080, cy = (1920 - 1132) * kH / 1920;
        int count = 0;
        for (int y = cy - 2; y <= cy + 2; ++y)
            for (int x = cx - 2; x <= cx + 2; ++x) {
                const Color32 c = At(px, kW, x, y);
                const int key = blue ? c.b : c.g, other = blue ? std::max(c.r, c.g) : std::max(c.r, c.b);
                if (key - other > 60) ++count;
            }
        return count;
    };
    ASSERT_EQ(shots[0].size(), size_t(kW) * kH);
    EXPECT_GT(headPixels(shots[0], false), 15) << "a green head at first";
    EXPECT_EQ(headPixels(shots[0], true), 0);
    EXPECT_GT(headPixels(shots[1], true), 15) << "a blue head after the change";
    EXPECT_EQ(headPixels(shots[1], false), 0);
}

// Reads the screen back once the story timeline passes each of the given times (seconds), so that a
// chapter's slower or faster start does not shift what is seen.
class ScreenAtStoryTimes : public platform::Behaviour {
public:
    std::vector<double> times;
    std::vector<std::vector<Color32>> pixels;

protected:
    void Update() override {
        player::Engine* engine = player::Engine::Instance();
        if (!engine || !engine->CurrentTimeline() || pixels.size() >= times.size()) return;
        if (engine->CurrentTimeline()->Time() >= player::StoryTimeline::ToMilliseconds(float(times[pixels.size()])))
            pixels.push_back(platform::Graphics::ReadScreenPixels());
    }
};

// Object transitions on a solid orange card in the middle of a blue screen: half-way through a 2 s
// transition the card is drawn part-way (its pixels differ from the frames before and after), and a
// wipe has uncovered the side it starts from and not yet the other.
TEST_F(PlayerDramaTest, ObjectTransitionsDrawTheObjectPartWayHalfWayThrough) {
    constexpr int kW = 216, kH = 384;
    const Color32 blue{30, 60, 200, 255}, orange{240, 160, 40, 255};
    auto solid = [&](const char* name, Color32 c) {
        std::vector<Color32> px(16 * 16, c);
        ASSERT_TRUE(platform::WritePng((dir / "transitions" / name).string(), 16, 16, px));
    };
    solid("backdrop.png", blue);
    solid("card.png", orange);
    auto pack = [&](const char* name, const std::string& json) {
        const auto bytes = drama::RecordJson::Pack(drama::RecordJson::Json::parse(json));
        std::ofstream(dir / "transitions" / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    };
    auto image = [](const char* id, const char* path, int x, int y, int w, int h) {
        return R"({"$type": "Narravel.Player.Scene2DNodes.ImageNode+Description", "id": ")" + std::string(id) +
               R"(", "path": "transitions/)" + path + R"(", "layer": "pictures", "x": )" + std::to_string(x) +
               ", \"y\": " + std::to_string(y) + ", \"w\": " + std::to_string(w) + ", \"h\": " + std::to_string(h) +
               "}";
    };
    // The card covers the middle half of the 1080 x 1920 scene.
    pack("scene.dat", R"({"$type": "Narravel.Player.Drama.Scene2DData", "width": 1080, "height": 1920,
        "layers": [{"$type": "Narravel.Player.Scene2D+LayerDescription", "name": "pictures"}],
        "descriptions": [)" +
                          image("backdrop", "backdrop.png", 0, 0, 1080, 1920) + ", " +
                          image("card", "card.png", 270, 480, 540, 960) + "]}");
    // Screen points in the card: its centre, and a quarter in from each side (fractions of the screen).
    struct Point {
        double x, y;
    };
    const Point centre{0.5, 0.5}, left{0.375, 0.5}, right{0.625, 0.5}, bottom{0.5, 0.625}, top{0.5, 0.375};
    struct Case {
        const char* type;
        bool out;
        std::vector<Point> uncovered, covered; // at half-way, for wipes: the card whole there, and absent
    };
    const Case cases[] = {
        {"Fade", true, {}, {}},
        {"Blur", true, {}, {}},
        {"WipeLeft", false, {left}, {right}},
        {"WipeRight", false, {right}, {left}},
        {"WipeBottom", false, {bottom}, {top}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.out ? " out" : " in"));
        auto command = [&](const std::string& id, double start, const std::string& rest) {
            return R"({"$type": "Narravel.Player.Commands.Scene2D.)" + id + R"(", "id": "c)" +
                   std::to_string(int(start * 100)) + id + R"(", "startTime": )" + std::to_string(start) + ", " + rest +
                   "}";
        };
        std::string commands = command("AddObject", 0, R"("objectID": "backdrop", "descriptionID": "backdrop")") +
                               ", " + command("AddObject", 0, R"("objectID": "card", "descriptionID": "card")");
        if (!c.out) // an in-transition starts from a hidden card
            commands += ", " + command("ObjectTransition", 0.01,
                                       R"("objectID": "card", "time": 0, "type": "Fade", "outTransition": true)");
        commands += ", " + command("ObjectTransition", 0.5,
                                   R"("objectID": "card", "time": 2, "type": ")" + std::string(c.type) +
                                       R"(", "outTransition": )" + (c.out ? "true" : "false"));
        // Keeps the chapter going past the last shot (shows the shown backdrop again).
        commands += ", " + command("ObjectTransition", 3.5,
                                   R"("objectID": "backdrop", "time": 0, "type": "Fade", "outTransition": false)");
        pack("chapter.dat", R"({"$type": "Narravel.Player.Chapter", "id": "transitions", "states": [
            {"$type": "Narravel.Player.Chapter+CommandState", "id": "only", "commands": [)" +
                                commands + "]}]}");

        LogCapture log;
        std::vector<std::vector<Color32>> shots;
        {
            platform::Host host(Headless(kW, kH, 20, 5.0));
            ASSERT_TRUE(host.Start());
            player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
            std::string error;
            auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::string("transitions"), {}, true, error);
            ASSERT_NE(view, nullptr) << error;
            auto* screen = host.GetWorld().CreateEntity("Screen")->AddComponent<ScreenAtStoryTimes>();
            screen->times = {0.4, 1.5, 2.8};
            EXPECT_EQ(host.Run(), 0);
            shots = screen->pixels;
            player::ResourceProvider::SetProvider(nullptr);
        }
        const std::string all = log.Text();
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
        ASSERT_EQ(shots.size(), 3u);
        for (const auto& shot : shots)
            ASSERT_EQ(shot.size(), size_t(kW) * kH);
        auto at = [&](size_t shot, Point p) { return At(shots[shot], kW, int(p.x * kW), int(p.y * kH)); };
        auto show = [](Color32 v) {
            return std::to_string(v.r) + "," + std::to_string(v.g) + "," + std::to_string(v.b);
        };
        const Color32 before = c.out ? orange : blue, after = c.out ? blue : orange;
        EXPECT_TRUE(Near(at(0, centre), before, 3)) << show(at(0, centre));
        EXPECT_TRUE(Near(at(2, centre), after, 3)) << show(at(2, centre));
        const Color32 half = at(1, centre);
        EXPECT_FALSE(Near(half, before, 20)) << "part-way, not as before: " << show(half);
        EXPECT_FALSE(Near(half, after, 20)) << "part-way, not as after: " << show(half);
        for (Point p : c.uncovered)
            EXPECT_TRUE(Near(at(1, p), after, 3)) << "uncovered: " << show(at(1, p));
        for (Point p : c.covered)
            EXPECT_TRUE(Near(at(1, p), before, 3)) << "still covered: " << show(at(1, p));
    }
}

// Watches the deckhand's head bone every frame: how far the reader's drag bent it, and how far it is
// still bent when the run ends.
class HeadWatch : public platform::Behaviour {
public:
    float maxBend = 0, lastBend = -1;
    bool seen = false;

protected:
    void Update() override {
        auto* scene = player::Scene2D::Instance();
        player::SceneObject* object = scene ? scene->GetObject("deckhand") : nullptr;
        auto* node =
            object && object->root
                ? dynamic_cast<player::scene2dnodes::DragonbonesNode::Node*>(object->root->FindNode("deckhand-bones"))
                : nullptr;
        auto* head = node && node->armature() ? node->armature()->GetBone("head") : nullptr;
        if (!head) return;
        seen = true;
        const auto& o = head->offset;
        lastBend = std::hypot(o.x, o.y) + std::fabs(o.rotation);
        maxBend = std::max(maxBend, lastBend);
    }
};

// The DragonBones chapter: the deckhand is drawn, a drag on its head bends it and the spring brings it back.
TEST_F(PlayerDramaTest, TheDeckhandIsDrawnAndADragOnItsHeadBendsItUntilTheSpringReturnsIt) {
    constexpr int kW = 108, kH = 192;
    LogCapture log;
    std::vector<Color32> pixels;
    {
        platform::HostOptions options = Headless(kW, kH, 30, 2.9); // stops before the wave
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        // The head bone stands 24 armature units above the feet at (540, 700), scaled by 8: scene (540, 892),
        // a tenth of that on this screen (bottom-left origin).
        using Kind = platform::ScriptedInput::Kind;
        const platform::Vector2 head{54, 89};
        host.Script().Add({1.0, Kind::Move, head});
        host.Script().Add({1.0, Kind::ButtonDown, head, 0});
        for (int i = 1; i <= 6; ++i)
            host.Script().Add({1.0 + 0.1 * i, Kind::Move, {head.x + 2.0f * float(i), head.y}});
        host.Script().Add({1.7, Kind::ButtonUp, {head.x + 12, head.y}, 0});
        std::string error;
        player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::string("deckhand"), {}, true, error);
        ASSERT_NE(view, nullptr) << error;
        auto* watch = host.GetWorld().CreateEntity("Watch")->AddComponent<HeadWatch>();
        EXPECT_EQ(host.Run(), 0);
        pixels = platform::Graphics::ReadScreenPixels();
        player::ResourceProvider::SetProvider(nullptr);
        ASSERT_TRUE(watch->seen) << "no deckhand";
        EXPECT_GT(watch->maxBend, 0.5f) << "the drag did not bend the head";
        EXPECT_LT(watch->lastBend, watch->maxBend * 0.1f) << "the head did not spring back";
    }
    const std::string all = log.Text();
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
    EXPECT_EQ(log.Count(platform::LogLevel::Warning), 0u) << all;
    ASSERT_EQ(pixels.size(), size_t(kW) * kH);
    // The blue body between the feet (scene y 700) and the neck (892); the head above it is skin-coloured.
    const Color32 body = At(pixels, kW, 54, kH - 80);
    EXPECT_GT(int(body.b) - int(body.r), 80) << int(body.r) << "," << int(body.g) << "," << int(body.b);
    const Color32 face = At(pixels, kW, 54, kH - 100);
    EXPECT_GT(int(face.r), 180) << int(face.r) << "," << int(face.g) << "," << int(face.b);
    EXPECT_GT(int(face.r) - int(face.b), 50) << int(face.r) << "," << int(face.g) << "," << int(face.b);
}
// Notes the kind of every command that fires while the story plays, and each object transition's type and
// direction. It claims nothing: the other modules play the commands.
class FiredKinds final : public player::EngineModule {
public:
    std::set<std::string> kinds;
    std::set<std::pair<int, bool>> objectTransitions;

    void SetEnabled(bool) override {}
    void Preload(const player::CommandList&, player::AssetRequestSink&) override {}
    void ApplyAll(player::StoryTimeline&, const player::CommandList&, player::AssetSource&) override {}
    void UpdateModule(player::StoryTimeline&, float) override {}
    bool Apply(player::StoryTimeline& timeline, const player::CommandPtr& command, player::AssetSource&) override {
        timeline.AddEvent(std::nullopt, command->startTime, [this, command](float) {
            if (const auto* info = drama::RecordRegistry::Global().FindFor(*command)) kinds.insert(info->FullName());
            using Transition = player::commands::scene2d::ObjectTransition;
            if (const auto* t = dynamic_cast<const Transition*>(command.get()))
                objectTransitions.insert({static_cast<int>(t->type), t->outTransition});
        });
        return false;
    }
};

// The whole sample, headless with the default answers, from the first chapter of the first episode to the
// game end of the second: every chapter in order, each chapter-end menu and the episode-end menu answered,
// every dialog logged with its buttons, and every command kind of the vocabulary played on the way.
TEST_F(PlayerDramaTest, TheDefaultPathThroughTheSamplePlaysEveryCommandKindToTheGameEnd) {
    LogCapture log;
    FiredKinds fired;
    {
        platform::Host host(Headless(108, 192, 10, 108));
        ASSERT_TRUE(host.Start());
        player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
        std::string error;
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {}, true, error);
        ASSERT_NE(view, nullptr) << error;
        player::Engine::RegisterModule(&fired, false, -1);
        EXPECT_EQ(host.Run(), 0);
        EXPECT_TRUE(view->UI()->Modals()->GameEndShown()) << "the story ends on the game-end menu";
        player::Engine::UnregisterModule(&fired);
        player::ResourceProvider::SetProvider(nullptr);
    }
    std::string all;
    size_t errors = 0;
    for (const auto& entry : log.Entries()) {
        all += entry.message + "\n";
        if (entry.level == platform::LogLevel::Error) ++errors;
    }
    EXPECT_EQ(errors, 0u) << all;
    const std::vector<std::string> expected = {
        "Playing chapter ch1",
        "line: Mira: The ferry leaves at nine. Do we have the fare?",
        "chose 0: Stay on deck",
        "jump to chapter ch2",
        "line: Theo: Hold on to the rail!",
        "dialog shown: ModalChapterEnd \"End of the chapter\" [0] \"Next chapter\" [1] \"Play the chapter again\"",
        "dialog answered: BtnContinue",
        "Playing chapter ch3",
        "finished! False",
        "line: Mira: It slips into the fog. We drift on.",
        "Playing chapter transitions",
        "Playing chapter deckhand",
        "line: Deckhand: Go on, push my head. It springs right back.",
        "episode-end menu",
        "dialog shown: ModalGameEnd \"The End\" [0] \"Choose a season\"",
        "next episode: chapter island",
        "line: Theo: Land at last!",
        "line: Mira: The camera finds us wherever we stand.",
        "line: Deckhand: A new coat for the island, and the same old wave.",
        "dialog shown: ModalMessage \"A note in a bottle\" \"Meet us at the lighthouse at dusk.\" [0] \"OK\"",
        "dialog shown: ModalConfirm \"The lighthouse\" \"Follow the note?\" [0] \"Yes\" [1] \"No\"",
        "dialog shown: ModalBanner",
        "line: The lighthouse log, in faded ink:",
        "choice offered 0: Light the great lantern",
        "chose 0: Light the great lantern",
        "AI chat with keeper",
        "line: Theo: The lantern is lit.",
        "continue: chapter home",
        "line: The ferry carries them home. The end.",
        "chapter end",
        "game-end menu",
        "the story is over",
    };
    size_t at = 0;
    for (const std::string& line : expected) {
        const size_t found = all.find(line, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << all;
        at = found + line.size();
    }

    // Every command kind of the vocabulary fired, but for the bases of other kinds, the stand-in for an
    // unknown record, the plain line (rewritten into a Text and a WaitInput before it plays) and the text
    // arrow, which no module plays.
    const std::set<std::string> notPlayed = {
        "Narravel.Player.Commands.InteractiveCommand",
        "Narravel.Player.Commands.UnknownCommand",
        "Narravel.Player.Commands.Content",
        "Narravel.Player.Commands.Audio.PlayCommand",
        "Narravel.Player.Commands.Scene2D.MoveObject",
        "Narravel.Player.Commands.Scene2D.MoveCamera",
        "Narravel.Player.Commands.SceneTransition.TransitionCommand",
        "Narravel.Player.Commands.UI.TextArrow",
        // The app gives it no effect, so the story stops where it stands: the sample keeps it on the
        // branch the default answers do not take (the island's unlit path), and ends with a chapter end.
        "Narravel.Player.Commands.UI.EpisodeEnd",
    };
    const drama::RecordInfo* base = drama::RecordRegistry::Global().FindByName("Narravel.Player.Command");
    ASSERT_NE(base, nullptr);
    size_t kinds = 0;
    for (const drama::RecordInfo* info : drama::RecordRegistry::Global().All()) {
        if (!info->FullName().starts_with("Narravel.Player.Commands.") || !info->DerivesFrom(*base)) continue;
        if (notPlayed.contains(info->FullName())) continue;
        ++kinds;
        EXPECT_TRUE(fired.kinds.contains(info->FullName())) << info->FullName() << " never played";
    }
    EXPECT_GE(kinds, 50u);
    // Object transitions of every type (the old FadeIn and FadeOut play as Fade in and out).
    using Type = player::commands::scene2d::ObjectTransition::Type;
    for (Type type : {Type::Fade, Type::Blur, Type::Flip, Type::PopBottom, Type::PopLeft, Type::PopRight,
                      Type::WipeBottom, Type::WipeLeft, Type::WipeRight}) {
        const bool either = fired.objectTransitions.contains({static_cast<int>(type), false}) ||
                            fired.objectTransitions.contains({static_cast<int>(type), true});
        EXPECT_TRUE(either) << "object transition type " << static_cast<int>(type);
    }
    EXPECT_TRUE(fired.objectTransitions.contains({static_cast<int>(Type::Fade), true}));
    EXPECT_TRUE(fired.objectTransitions.contains({static_cast<int>(Type::Fade), false}));
}
#endif

// A chapter whose states jump back into themselves at time 0 (itself, a condition naming its own state, a
// cycle of three) is stopped after a bound with one logged error; the player goes on running.
TEST_F(PlayerDramaTest, AChapterJumpingToItselfAtTimeZeroIsStoppedNotACrash) {
    using Json = drama::RecordJson::Json;
    auto state = [](const std::string& id, Json commands) {
        return Json{{"$type", "Narravel.Player.Chapter+CommandState"}, {"id", id}, {"commands", std::move(commands)}};
    };
    auto jump = [](const std::string& id, const std::string& next) {
        return Json{{"$type", "Narravel.Player.Commands.Jump"}, {"id", id}, {"startTime", 0}, {"nextID", next}};
    };
    const Json condition = {{"$type", "Narravel.Player.Commands.Condition"},
                            {"id", "c"},
                            {"startTime", 0},
                            {"condition", "gold >= 5"},
                            {"nextID", "a"},
                            {"elseID", "a"}};
    const std::vector<std::pair<std::string, Json>> cases = {
        {"self", Json::array({state("a", Json::array({jump("j", "a")}))})},
        {"condition", Json::array({state("a", Json::array({condition}))})},
        {"cycle", Json::array({state("a", Json::array({jump("j1", "b")})), state("b", Json::array({jump("j2", "c")})),
                               state("c", Json::array({jump("j3", "a")}))})},
    };
    for (const auto& [name, states] : cases) {
        SCOPED_TRACE(name);
        const Json chapter = {{"$type", "Narravel.Player.Chapter"}, {"id", "ch1"}, {"states", states}};
        const auto bytes = drama::RecordJson::Pack(chapter);
        std::ofstream(dir / "chapter1.dat", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        LogCapture log;
        {
            platform::HostOptions options = Headless(90, 160, 30, 4);
            platform::Host host(options);
            ASSERT_TRUE(host.Start());
            std::string error;
            ASSERT_NE(player::StartDrama(host.GetWorld(), dir.string(), std::string("ch1"), {}, true, error), nullptr)
                << error;
            EXPECT_EQ(host.Run(), 0);
        }
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 1u);
        EXPECT_TRUE(log.ContainsError("Stopped a loop of jumps"));
        ResetStatics();
    }
}

TEST_F(PlayerDramaTest, InAWindowTheReaderTapsToReadOnAndClicksAChoice) {
    // The reader's mode (no auto mode, no answers), driven by scripted taps: on the text box to read on,
    // then on the second choice button (bottom-left origin, y up).
    constexpr int kW = 270, kH = 480;
    LogCapture log;
    platform::HostOptions options = Headless(kW, kH, 10, 11);
    platform::Host host(options);
    ASSERT_TRUE(host.Start());
    for (double t = 0.3; t < 8.0; t += 0.3)
        host.Script().Tap(t, {kW / 2.0f, 40});
    // Button 1 of two: 106 canvas units above the centre, a quarter pixel each on this screen.
    host.Script().Tap(9.0, {kW / 2.0f, kH / 2.0f + 106 * kH / 1920.0f});
    std::string error;
    auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {}, false, error);
    ASSERT_NE(view, nullptr) << error;
    EXPECT_EQ(host.Run(), 0);
    const std::string all = log.Text();
    EXPECT_NE(all.find("line: Mira: Two tickets, please."), std::string::npos) << all;
    EXPECT_NE(all.find("chose 1: Go down to the cabin"), std::string::npos) << all;
    EXPECT_NE(all.find("line: Theo: Wake me when we land."), std::string::npos) << all;
}

TEST_F(PlayerDramaTest, ADramaInAZipArchivePlays) {
    // The packed folder as an archive, its files at the archive's root.
    std::vector<ZipFixtureEntry> entries;
    for (const auto& file : fs::recursive_directory_iterator(dir)) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        entries.push_back({fs::relative(file.path(), dir).generic_string(),
                           std::string(std::istreambuf_iterator<char>(in), {}), true});
    }
    const fs::path zip = dir / "sample-drama.zip";
    const auto bytes = BuildZip(entries);
    std::ofstream(zip, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    for (const auto& entry : entries)
        fs::remove(dir / entry.name); // nothing may come from the folder itself

    LogCapture log;
    platform::HostOptions options = Headless(64, 64, 10, 3);
    platform::Host host(options);
    ASSERT_TRUE(host.Start());
    std::string error;
    ASSERT_NE(player::StartDrama(host.GetWorld(), zip.string(), std::nullopt, {}, true, error), nullptr) << error;
    EXPECT_EQ(host.Run(), 0);
    const std::string all = log.Text();
    EXPECT_NE(all.find("line: Theo: Five coins, found in my coat. Just enough."), std::string::npos) << all;
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u) << all;
}

// Headless with --audio-out: the file holds what the reader would hear, the frame clock's length of it.
TEST_F(PlayerDramaTest, AudioOutWritesTheMixAndAQuickTimeChapterTakesItsBranch) {
    struct Run {
        std::optional<std::string> chapter;
        double seconds;
    };
    for (const Run& run : {Run{std::nullopt, 4.0}, Run{std::string("ch3"), 6.0}}) {
        LogCapture log;
        const fs::path wav = dir / "heard.wav";
        {
            platform::HostOptions options = Headless(270, 480, 10, run.seconds);
            options.audioOut = wav.string();
            platform::Host host(options);
            ASSERT_TRUE(host.Start());
            player::ResourceProvider::SetProvider(std::make_shared<player::LocalDirectoryProvider>(dir.string()));
            std::string error;
            ASSERT_NE(player::StartDrama(host.GetWorld(), dir.string(), run.chapter, {}, true, error), nullptr)
                << error;
            EXPECT_EQ(host.Run(), 0);
            player::ResourceProvider::SetProvider(nullptr);
        }
        const Heard heard = Listen(wav, 0.25, 0.5);
        EXPECT_EQ(heard.channels, 2);
        EXPECT_EQ(heard.frames, int64_t(run.seconds * heard.frequency));
        EXPECT_GT(heard.level, 0.02) << "the music is heard";
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
        if (run.chapter) {
            std::string all;
            for (const auto& e : log.Entries())
                all += e.message + "\n";
            EXPECT_NE(all.find("finished! False"), std::string::npos) << all; // nobody tapped
            EXPECT_NE(all.find("It slips into the fog."), std::string::npos) << all;
        }
    }
}

// The text box's buttons on a 270 x 480 screen (a quarter pixel per canvas unit, bottom-left origin): the
// row above the box's right end.
constexpr platform::Vector2 kLogButton{143, 142}, kAutoButton{235, 142};

TEST_F(PlayerDramaTest, InAWindowTheBacklogOpensScrollsByTheWheelAndClosesWithEscape) {
    constexpr int kW = 270, kH = 480;
    for (const bool escape : {false, true}) {
        LogCapture log;
        platform::HostOptions options = Headless(kW, kH, 10, 4.2);
        platform::Host host(options);
        ASSERT_TRUE(host.Start());
        for (double t = 0.3; t < 2.5; t += 0.4)
            host.Script().Tap(t, {kW / 2.0f, 40}); // read on: a few lines into the transcript
        host.Script().Tap(3.0, kLogButton);
        host.Script().Wheel(3.5, {kW / 2.0f, kH / 2.0f}, {0, 2});
        if (escape) host.Script().Press(3.8, platform::KeyCode::Escape);
        std::string error;
        auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {}, false, error);
        ASSERT_NE(view, nullptr) << error;
        EXPECT_EQ(host.Run(), 0);
        auto& backlog = *view->UI()->View()->_backlog.Get();
        EXPECT_EQ(backlog.IsVisible(), !escape) << "escape " << escape;
        EXPECT_EQ(view->UI()->BacklogShown(), !escape);
        EXPECT_EQ(player::Engine::IsPaused(), !escape) << "the story waits while the backlog is open";
        if (!escape) {
            auto& lines = *backlog._scrollView.Get();
            ASSERT_GE(lines.Lines().size(), 2u);
            EXPECT_TRUE(lines.Lines()[0].starts_with(u"Mira: The ferry")) << "the transcript, from its start";
            // A short transcript fits the panel: the wheel cannot move it past either end.
            EXPECT_GE(lines.ContentPosition(), 0);
            EXPECT_LE(lines.ContentPosition(), std::max(0.0f, lines.ContentSize() - lines.ViewportSize()) + 0.5f);
        }
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
        ResetStatics();
    }
}

TEST_F(PlayerDramaTest, InAWindowTheAutoButtonSwitchesAutoPlayOn) {
    constexpr int kW = 270, kH = 480;
    platform::HostOptions options = Headless(kW, kH, 10, 1.5);
    platform::Host host(options);
    ASSERT_TRUE(host.Start());
    host.Script().Tap(1.0, kAutoButton);
    std::string error;
    auto* view = player::StartDrama(host.GetWorld(), dir.string(), std::nullopt, {}, false, error);
    ASSERT_NE(view, nullptr) << error;
    ASSERT_NE(player::Content::Current(), nullptr);
    EXPECT_FALSE(player::Content::Current()->GetAutoMode());
    EXPECT_EQ(host.Run(), 0);
    EXPECT_TRUE(player::Content::Current()->GetAutoMode());
    auto& box = *view->UI()->View()->_textBox.Get();
    EXPECT_TRUE(box._autoOnBtn->ActiveSelf()) << "the content module reported it back";
}

TEST_F(PlayerDramaTest, AMissingChapterOrDramaIsAnErrorNotACrash) {
    platform::HostOptions options;
    options.headless = true;
    options.width = 64;
    options.height = 64;
    platform::Host host(options);
    ASSERT_TRUE(host.Start());
    LogCapture log;
    std::string error;
    EXPECT_EQ(player::StartDrama(host.GetWorld(), dir.string(), std::string("ch9"), {}, true, error), nullptr);
    // The list names every chapter of the sample, the first four in their order.
    EXPECT_EQ(error.rfind("the drama has no chapter 'ch9' (chapters: ch1, ch2, ch3, transitions", 0), 0u) << error;
    EXPECT_EQ(player::StartDrama(host.GetWorld(), (dir / "nowhere").string(), std::nullopt, {}, true, error), nullptr);
    EXPECT_NE(error.find("cannot read a drama record"), std::string::npos) << error;
}

TEST(PlayerArgs, ChapterAndChooseJoinTheHostOptions) {
    struct Case {
        std::vector<const char*> args;
        bool ok;
        std::vector<int> answers;
        const char* error;
        std::vector<int> dialogAnswers = {};
    };
    const Case cases[] = {
        {{"--headless", "--choose", "1,0", "--chapter", "ch2", "--frames", "3"}, true, {1, 0}, ""},
        {{"--answer", "1,0", "--choose", "2"}, true, {2}, "", {1, 0}},
        {{"--answer", "x"}, false, {}, "--answer wants button indices"},
        {{"--answer"}, false, {}, "--answer wants a value"},
        {{"--choose", "2"}, true, {2}, ""},
        {{"--choose", ""}, true, {}, ""},
        {{"--choose", "1,"}, false, {}, "--choose wants button indices"},
        {{"--choose", "-1"}, false, {}, "--choose wants button indices"},
        {{"--choose", "1000"}, false, {}, "--choose wants button indices"},
        {{"--choose"}, false, {}, "--choose wants a value"},
        {{"--frobnicate"}, false, {}, "--frobnicate"},
    };
    for (const Case& c : cases) {
        std::string error;
        auto parsed = player::ParsePlayerArgs(std::span<const char* const>(c.args), error);
        ASSERT_EQ(parsed.has_value(), c.ok) << c.args.back() << ": " << error;
        if (c.ok) {
            EXPECT_EQ(parsed->answers, c.answers);
            EXPECT_EQ(parsed->dialogAnswers, c.dialogAnswers);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
    std::string error;
    auto parsed = player::ParsePlayerArgs(std::vector<const char*>{"--chapter", "ch2", "--frames", "3"}, error);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->chapterId, "ch2");
    EXPECT_EQ(parsed->host.maxFrames, 3);
}

} // namespace
} // namespace narravel::test
