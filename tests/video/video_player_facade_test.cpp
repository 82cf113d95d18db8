// The player front end with scripted back ends: when the back end is loaded, asked, played and released,
// volumes, and the cache file of videos held in memory.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "platform/core/folders.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "support/log_capture.h"
#include "video/video_player_facade.h"
#include "video_test_support.h"

namespace narravel::test {
namespace {

using player::video::VideoPlayerBackend;
using player::video::VideoPlayerFacade;

// One script serves all back ends of a test, so the calls of several players land in the same list
// in the order they happen. Bytes are refused by default, which sends in-memory videos down the
// cache file route.
struct Script {
    bool acceptLocal = true, acceptUrl = true, acceptData = false;
    bool ready = false;
    std::shared_ptr<platform::Texture> texture;
    std::vector<std::string> calls;
    std::vector<float> volumes;
    std::vector<std::string> loadedPaths;
};

// Records what the facade asks and answers from the script. Readiness and texture are read anew on
// each call, so a test can change them between frames; Tick does nothing, and progress comes from
// the script alone.
class FakeBackend : public VideoPlayerBackend {
public:
    explicit FakeBackend(Script& s) : s_(s) {}
    std::shared_ptr<platform::Texture> GetTexture() override { return s_.texture; }
    bool LoadLocal(const std::string& path, bool) override {
        s_.calls.push_back("LoadLocal");
        s_.loadedPaths.push_back(path);
        return s_.acceptLocal;
    }
    bool LoadUrl(const std::string&, bool) override {
        s_.calls.push_back("LoadUrl");
        return s_.acceptUrl;
    }
    bool LoadData(std::span<const uint8_t>, bool) override {
        s_.calls.push_back("LoadData");
        return s_.acceptData;
    }
    bool IsReady() override { return s_.ready; }
    void SetVolume(float v) override { s_.volumes.push_back(v); }
    void Play() override { s_.calls.push_back("Play"); }
    void Pause() override { s_.calls.push_back("Pause"); }
    void Stop() override { s_.calls.push_back("Stop"); }
    void Tick() override {}
    void Release() override { s_.calls.push_back("Release"); }
    const char* ClassName() const override { return "FakeBackend"; }

private:
    Script& s_;
};

class FacadeTest : public ::testing::Test {
protected:
    // The factory makes the facade use scripted back ends. The process id in the folder name keeps
    // test processes running at the same time apart, and the cache lies inside that folder so that
    // TearDown removes it as well. The clip's content is not a real video; it just has to exist,
    // because a missing path is refused before a back end is asked.
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        world.MakeCurrent();
        VideoPlayerFacade::ResetForTests([this] { return std::make_unique<FakeBackend>(script); });
        folder = std::filesystem::temp_directory_path() / ("narravel_facade_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::Folders::SetTemporaryCache(folder / "cache");
        file = (folder / "clip.mp4").string();
        std::ofstream(file) << "video";
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    int Count(const std::string& call) const { return int(std::count(script.calls.begin(), script.calls.end(), call)); }
    void Frame() { world.Tick(1.0 / 30); }

    // Declared before the world and therefore destroyed after it: back ends hold a reference to
    // the script and may still use it while the world goes away.
    Script script;
    platform::World world;
    std::filesystem::path folder;
    std::string file;
    int readyCalls = 0;
    VideoPlayerFacade::Callback onReady = [this] { ++readyCalls; };
};

// An empty path is the one failure here that leaves onReady uncalled. The scheme comparison is
// case sensitive, so the capital spelling is looked up as a file and no back end is asked for it.
TEST_F(FacadeTest, FailedLoadsAnswerFalseAndMostCallOnReady) {
    VideoPlayerFacade p;
    struct Case {
        const char* name;
        std::string path;
        bool callsOnReady;
        int loadUrl, loadLocal;
    } cases[] = {
        {"empty path", "", false, 0, 0},
        {"capital scheme is a missing local file", "HTTP://example.com/a.mp4", true, 0, 0},
        {"missing file", (folder / "none.mp4").string(), true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readyCalls = 0;
        script.calls.clear();
        EXPECT_FALSE(p.Load(c.path, false, onReady));
        EXPECT_EQ(readyCalls, c.callsOnReady ? 1 : 0);
        EXPECT_TRUE(script.calls.empty());
        EXPECT_FALSE(p.IsLoaded());
    }
    LogCapture log;
    script.acceptUrl = false;
    readyCalls = 0;
    EXPECT_FALSE(p.Load("https://example.com/a.webm", false, onReady));
    EXPECT_EQ(readyCalls, 1);
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info,
                             "NativeVideoPlayer: LoadUrl is not implemented by FakeBackend, using fallback"));
    script.acceptLocal = false;
    EXPECT_FALSE(p.Load(file, false, onReady));
    EXPECT_EQ(readyCalls, 2);
    EXPECT_EQ(Count("Release"), 0); // refused back ends clean up themselves
    // The cast selects the overload for bytes. A null pointer fails like a missing file, with
    // onReady called, and not like the empty path.
    EXPECT_FALSE(p.Load(static_cast<const std::vector<uint8_t>*>(nullptr), false, onReady));
    EXPECT_EQ(readyCalls, 3);
}

// Play is remembered until the back end is ready and has a texture too. Frame 1 has neither, frame
// 2 is ready and runs onReady, and frame 3 brings the texture, which starts playback and runs
// onTexture. The counts after frame 3 show that onReady is not repeated.
TEST_F(FacadeTest, PlayWaitsForTheTextureAndPauseCancelsIt) {
    VideoPlayerFacade p;
    ASSERT_TRUE(p.Load(file, false, onReady));
    EXPECT_FALSE(p.IsReady());
    p.Play();
    Frame();
    EXPECT_EQ(Count("Play"), 0);
    script.ready = true; // ready, but no texture yet: onReady runs, the player keeps waiting
    Frame();
    EXPECT_EQ(readyCalls, 1);
    EXPECT_FALSE(p.IsReady());
    EXPECT_EQ(Count("Play"), 0);
    int textures = 0;
    p.onTexture = [&] { ++textures; };
    script.texture = platform::Texture::White();
    Frame();
    EXPECT_TRUE(p.IsReady());
    EXPECT_EQ(Count("Play"), 1);
    EXPECT_EQ(textures, 1);
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(p.Width(), 4);

    // Pause before readiness withdraws the remembered Play, so neither call reaches the back end.
    // The first player is still alive and writes to the same list, hence the clearing.
    VideoPlayerFacade q;
    script.calls.clear();
    script.ready = false;
    ASSERT_TRUE(q.Load(file, false, nullptr));
    q.Play();
    q.Pause();
    script.ready = true;
    Frame();
    EXPECT_TRUE(q.IsReady());
    EXPECT_EQ(Count("Play"), 0);
    EXPECT_EQ(Count("Pause"), 0);
}

// Releasing during a load still runs onReady, so a caller waiting for it is not left hanging. The
// texture goes and Stop is sent at once, while the back end's own Release comes on the fourth
// frame, exactly once.
TEST_F(FacadeTest, ReleaseWhileLoadingCallsOnReadyAndReleasesFourFramesLater) {
    VideoPlayerFacade p;
    ASSERT_TRUE(p.Load(file, false, onReady));
    p.Play();
    p.Release();
    EXPECT_EQ(readyCalls, 1);
    EXPECT_EQ(p.Texture(), nullptr);
    EXPECT_EQ(Count("Stop"), 1);
    for (int frame = 1; frame <= 3; ++frame) {
        Frame();
        EXPECT_EQ(Count("Release"), 0) << frame;
    }
    Frame();
    EXPECT_EQ(Count("Release"), 1);
    Frame();
    EXPECT_EQ(Count("Release"), 1);
    // The player's entity is only marked for destruction by then; it can be found by name until
    // the world flushes.
    world.FlushDestroyed();
    EXPECT_EQ(world.FindByName("VideoPlayer", true), nullptr);
}

TEST_F(FacadeTest, ASecondLoadReleasesTheFirstBackEndDeferred) {
    VideoPlayerFacade p;
    ASSERT_TRUE(p.Load(file, false, onReady));
    ASSERT_TRUE(p.Load(file, true, onReady));
    EXPECT_EQ(readyCalls, 1); // the first load's callback, during its release
    EXPECT_EQ(Count("LoadLocal"), 2);
    EXPECT_EQ(Count("Release"), 0);
    for (int i = 0; i < 4; ++i)
        Frame();
    // This is the first back end's release. The second one stays in use, which the next check
    // confirms.
    EXPECT_EQ(Count("Release"), 1);
    EXPECT_TRUE(p.IsLoaded());
}

// The back end receives the player's own volume times the global one: 1 * 0.5 for the first and
// 0.4 * 0.5 = 0.2 for the second. The third has no back end yet, so its 0.8 is kept and sent as
// 0.4 on loading. Exact float comparison works because halving loses no precision.
TEST_F(FacadeTest, GlobalVolumeScalesEveryLivePlayer) {
    VideoPlayerFacade a, b, c;
    ASSERT_TRUE(a.Load(file, false, nullptr));
    ASSERT_TRUE(b.Load(file, false, nullptr));
    b.SetVolume(0.4f);
    script.volumes.clear();
    VideoPlayerFacade::SetGlobalVolume(0.5f);
    EXPECT_EQ(script.volumes, (std::vector<float>{0.5f, 0.2f}));
    script.volumes.clear();
    c.SetVolume(0.8f);
    ASSERT_TRUE(c.Load(file, false, nullptr));
    EXPECT_EQ(script.volumes, (std::vector<float>{0.8f * 0.5f}));
}

// When the bytes are refused, that back end is released at once, without the four-frame delay, and
// a local file is loaded in its place. The file is named after the hash of the content, so equal
// bytes share one file between players.
TEST_F(FacadeTest, RefusedBytesPlayFromACacheFileWrittenOnce) {
    LogCapture log;
    const std::vector<uint8_t> bytes{'m', 'o', 'v', 'i', 'e'};
    const std::string hash = VideoPlayerFacade::GetHash(bytes);
    EXPECT_EQ(hash, "aed34b9f60ee115dfa7918b742336277"); // MD5 of "movie"
    const auto cacheFile = folder / "cache" / (hash + ".mp4");
    VideoPlayerFacade p;
    ASSERT_TRUE(p.Load(&bytes, false, onReady));
    EXPECT_EQ(script.calls, (std::vector<std::string>{"LoadData", "Release", "LoadLocal"}));
    EXPECT_EQ(script.loadedPaths.back(), cacheFile.string());
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info,
                             "NativeVideoPlayer: LoadData is not implemented by FakeBackend, using fallback"));
    const auto written = std::filesystem::last_write_time(cacheFile);
    VideoPlayerFacade q;
    ASSERT_TRUE(q.Load(&bytes, false, onReady));
    // An intact cache file is left alone, which the unchanged write time shows. Once its content
    // is replaced, the next load has to restore it from the bytes in memory.
    EXPECT_EQ(std::filesystem::last_write_time(cacheFile), written);
    std::ofstream(cacheFile) << "damaged";
    ASSERT_TRUE(q.Load(&bytes, false, onReady));
    std::ifstream in(cacheFile);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "movie");
}

// The registry's reset (run after every test) forgets the chosen back end and the global volume.
TEST_F(FacadeTest, StaticsResetForgetsTheBackEndAndTheVolume) {
    // StaticInit keeps the factory installed by the fixture, so Create gives a scripted back end
    // here. After the reset that factory is gone too, and the second StaticInit picks one of
    // another type.
    ASSERT_TRUE(VideoPlayerFacade::StaticInit());
    VideoPlayerFacade::SetGlobalVolume(0.25f);
    ASSERT_NE(dynamic_cast<FakeBackend*>(VideoPlayerFacade::Create().get()), nullptr);
    platform::Statics::ResetAll();
    EXPECT_EQ(VideoPlayerFacade::GlobalVolume(), 1.0f);
    EXPECT_EQ(VideoPlayerFacade::Create(), nullptr); // nothing chosen until the next StaticInit
    ASSERT_TRUE(VideoPlayerFacade::StaticInit());
    EXPECT_EQ(dynamic_cast<FakeBackend*>(VideoPlayerFacade::Create().get()), nullptr);
}

} // namespace
} // namespace narravel::test
