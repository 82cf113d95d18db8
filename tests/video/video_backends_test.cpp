// Each back end plays the generated bars clip: expected colours at known frames on read-back pixels, then
// what is particular to it (the engine back end's copies, VLC's options, the Android registry and events
// against the desktop stand-in of the Java player).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "platform/core/folders.h"
#include "platform/media/desktop_java_video_bridge.h"
#include "support/log_capture.h"
#include "support/video_clips.h"
#include "video/android_video_player.h"
#include "video/apple_video_player.h"
#include "video/engine_video_player.h"
#include "video/video_player_facade.h"
#include "video/vlc_video_texture.h"
#include "video_test_support.h"

namespace narravel::test {
namespace {

using namespace player::video;
using platform::Color32;

constexpr Color32 kRed{254, 0, 0, 255}, kBlue{0, 0, 254, 255}, kGreen{0, 255, 1, 255};

// The bars frame in a texture: top red, bottom blue, and the column where the green bar starts.
// barColumn -1: any of the first three frames (libvlc plays in real time, so its first copied frame may be a
// later one than the first it decoded).
::testing::AssertionResult IsBarsFrame(const platform::Texture* texture, int barColumn) {
    // Returning an AssertionResult lets each failure say which property was wrong at the caller's
    // line.
    if (!texture) return ::testing::AssertionFailure() << "no texture";
    if (texture->width() != 64 || texture->height() != 64)
        return ::testing::AssertionFailure() << "size " << texture->width() << " x " << texture->height();
    auto px = ReadBack(*texture);
    // Column 60 samples the background, so this helper suits only frames whose green bar does not
    // cover that column. The tolerance allows for small colour shifts from decoding.
    if (auto r = Near(TexelAt(px, 64, 60, 5), kRed, 12); !r) return r << " (top)";
    if (auto r = Near(TexelAt(px, 64, 60, 58), kBlue, 12); !r) return r << " (bottom)";
    // Scans one row of the top half from the left, so the first match is the bar's left edge. It
    // stays -1 when no green is found, and the message then reads "bar at -1".
    int found = -1;
    for (int x = 0; x < 64 && found < 0; ++x)
        if (Near(TexelAt(px, 64, x, 5), kGreen, 14)) found = x;
    // The bar moves 8 columns a frame, so 0, 8 and 16 are the first three frames.
    if (barColumn == -1 ? !(found == 0 || found == 8 || found == 16) : found != barColumn)
        return ::testing::AssertionFailure() << "bar at " << found;
    return ::testing::AssertionSuccess();
}

class BackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(SharedDevice(), nullptr);
        // The back ends are built without being handed a world, so the fixture's world is made
        // current before a test creates one.
        world.MakeCurrent();
        // The process id keeps test processes running side by side out of each other's files. The
        // cache lies inside this folder, so TearDown removes the copies too.
        folder = std::filesystem::temp_directory_path() / ("narravel_backends_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        platform::Folders::SetTemporaryCache(folder / "cache");
    }
    void TearDown() override {
        // Objects waiting to be destroyed go first, while the folder with their files still
        // exists.
        world.FlushDestroyed();
        std::filesystem::remove_all(folder);
    }

    platform::World world;
    std::filesystem::path folder;
};

// --- engine ----------------------------------------------------------------------------------------

TEST_F(BackendTest, EngineBackEndThroughTheFrontEndPlaysAndPauses) {
    VideoPlayerFacade p;
    int ready = 0;
    ASSERT_TRUE(p.Load(VideoClip("bars"), false, [&] { ++ready; }));
    // The cast checks which back end the front end chose and also gives access to the player,
    // whose WaitForFrame the test needs.
    auto* engine = dynamic_cast<EngineVideoPlayer*>(p.Backend());
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(RunFramesUntil(world, [&] { return p.IsReady(); }));
    EXPECT_EQ(ready, 1);
    EXPECT_TRUE(IsBarsFrame(p.Texture().get(), 0));
    p.Play();
    // The zero step takes up that frame without using any of the time counted below.
    world.Tick(0); // the back end plays from the next frame on
    // Four steps of 0.125 s are four frames, and 4 x 8 puts the bar at column 32. Waiting after
    // each step keeps the check independent of decoding speed.
    for (int i = 0; i < 4; ++i) {
        world.Tick(0.125);
        ASSERT_TRUE(engine->player()->WaitForFrame());
    }
    EXPECT_TRUE(IsBarsFrame(p.Texture().get(), 32));
    p.Pause();
    // Half a second of playing would move the bar by another four frames, so finding it still at
    // 32 shows that the clock has stopped.
    world.Tick(0.5);
    ASSERT_TRUE(engine->player()->WaitForFrame());
    EXPECT_TRUE(IsBarsFrame(p.Texture().get(), 32));
}

TEST_F(BackendTest, EngineBackEndLoopsAndStopGoesBackToTheStart) {
    EngineVideoPlayer b;
    ASSERT_TRUE(b.LoadLocal(VideoClip("bars"), true));
    ASSERT_TRUE(RunFramesUntil(world, [&] { return b.IsReady(); }));
    b.Play();
    // Eighteen frames move the bar 18 x 8 = 144 columns; wrapped at the width of 64 that leaves
    // 16, which is reached only by playing on past the end.
    for (int i = 0; i < 18; ++i) { // 2.25 s
        world.Tick(0.125);
        ASSERT_TRUE(b.player()->WaitForFrame());
    }
    EXPECT_TRUE(IsBarsFrame(b.GetTexture().get(), 16));
    b.Stop();
    // No tick comes between Stop and this wait: Stop itself has to bring back the first frame.
    ASSERT_TRUE(b.player()->WaitForFrame());
    EXPECT_TRUE(IsBarsFrame(b.GetTexture().get(), 0));
    b.Play();
    // One step after the restart gives column 8; had the old position survived the stop, the bar
    // would be at 24.
    world.Tick(0.125);
    ASSERT_TRUE(b.player()->WaitForFrame());
    EXPECT_TRUE(IsBarsFrame(b.GetTexture().get(), 8));
    b.Release();
}

TEST_F(BackendTest, EngineBackEndCopiesOtherExtensionsOnceByContent) {
    // The upper-case extension is enough to count as another one than ".mp4", so this file is
    // played from a copy.
    const auto upper = folder / "BARS.MP4";
    std::filesystem::copy_file(VideoClip("bars"), upper);
    EngineVideoPlayer a;
    ASSERT_TRUE(a.LoadLocal(upper.string(), false));
    std::vector<std::filesystem::path> copies;
    // SetUp only names the cache folder and does not create it. The iterator throws on a missing
    // folder, so the load must have made it.
    for (auto& e : std::filesystem::directory_iterator(folder / "cache"))
        copies.push_back(e.path());
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_EQ(copies[0].extension(), ".mp4");
    EXPECT_EQ(copies[0].stem().string().size(), 32u);
    // The write time staying the same after the second load shows that the existing copy was
    // reused and not written again.
    const auto written = std::filesystem::last_write_time(copies[0]);
    EngineVideoPlayer b;
    ASSERT_TRUE(b.LoadLocal(upper.string(), false));
    EXPECT_EQ(std::filesystem::last_write_time(copies[0]), written);
    ASSERT_TRUE(RunFramesUntil(world, [&] { return b.IsReady(); }));
    EXPECT_TRUE(IsBarsFrame(b.GetTexture().get(), 0));
    // A file that does not exist is refused by the load call itself, unlike the damaged files in
    // the next test, which fail later.
    EXPECT_FALSE(a.LoadLocal((folder / "missing.webm").string(), false));
    EXPECT_FALSE(a.LoadUrl("https://example.com/a.webm", false));
    a.Release();
    b.Release();
}

// Damaged content is found only after Load has returned true. The ready callback still fires, so a
// caller waiting for it is not stuck, and IsReady and the null texture tell it that there is
// nothing to show.
TEST_F(BackendTest, BadFilesEndReadyWithoutATextureAndTheStoryGoesOn) {
    for (const char* name : {"empty.mp4", "text.mp4", "truncated.mp4", "huge.y4m"}) {
        SCOPED_TRACE(name);
        LogCapture log;
        VideoPlayerFacade p;
        int ready = 0;
        ASSERT_TRUE(p.Load(BadVideo(name), false, [&] { ++ready; }));
        // Waits on the callback's count, because IsReady stays false for these files and would
        // never end the wait.
        ASSERT_TRUE(RunFramesUntil(world, [&] { return ready == 1; }));
        EXPECT_FALSE(p.IsReady());
        EXPECT_EQ(p.Texture(), nullptr);
        // One line naming the file and the reason, without the name of an internal step.
        // (A clip of another container plays from a copy, which the line names.)
        const bool copied = !std::string_view(name).ends_with(".mp4");
        // The file name belongs only to the second branch of the conditional. For "huge.y4m" just
        // the opening "Video '" is looked for here, and the next check covers the rest of the
        // message.
        EXPECT_TRUE(log.ContainsError(copied ? std::string("Video '") : "Video '" + BadVideo(name) + "' not played: "));
        EXPECT_TRUE(log.ContainsError("' not played: "));
        EXPECT_FALSE(log.ContainsError("WaitForPrepare"));
        p.Release();
        // Further ticks after the release show that a failed player leaves nothing behind that
        // breaks later frames.
        for (int i = 0; i < 5; ++i)
            world.Tick(0.1);
    }
}

// --- VLC -------------------------------------------------------------------------------------------

TEST_F(BackendTest, VlcIsNeverChosenButDecodesTheClip) {
    // Availability only steers the choice of a back end; an instance made directly, as below,
    // still loads and plays.
    EXPECT_FALSE(VlcVideoTexture::IsAvailable());
    EXPECT_EQ(VlcVideoTexture::Availability(), 0);
    VlcVideoTexture never;
    never.Release(); // never loaded: only the frame fields are reset
    EXPECT_EQ(never.GetTexture(), nullptr);

    VlcVideoTexture b;
    // Set before loading, to check further down that the load keeps the volume.
    b.SetVolume(0.5f);
    b.Play(); // before the first frame: ignored
    ASSERT_TRUE(b.LoadLocal(VideoClip("bars"), false));
    // The options are static and describe the latest load of any instance, so they are read right
    // after the load they belong to.
    EXPECT_EQ(VlcVideoTexture::LastOptions().size(), 3u);
    EXPECT_FLOAT_EQ(b.volume(), 0.5f);
    // The comma operator runs Tick first and then yields IsReady. This back end is ticked by hand,
    // and the larger limit leaves room for libvlc's real-time start.
    ASSERT_TRUE(RunFramesUntil(
        world, [&] { return b.Tick(), b.IsReady(); }, 2500));
    EXPECT_TRUE(IsBarsFrame(b.GetTexture().get(), -1)); // rests on its first frame, the right way up
    b.Play();
    // More than three copied frames show that playback has moved on from the resting first frame.
    ASSERT_TRUE(RunFramesUntil(
        world, [&] { return b.Tick(), b.framesCopied() > 3; }, 2500));
    b.Release();
    EXPECT_EQ(b.GetTexture(), nullptr);

    VlcVideoTexture looping;
    ASSERT_TRUE(looping.LoadLocal(VideoClip("bars"), true));
    EXPECT_EQ(VlcVideoTexture::LastOptions().back(), "--input-repeat=65545");
    looping.Release();
}

TEST_F(BackendTest, AppleBackEndIsInertHere) {
    EXPECT_FALSE(AppleVideoPlayer::IsAvailable());
    AppleVideoPlayer b;
    // Every kind of load must report failure instead of throwing, and Release must work on a
    // player that never loaded.
    EXPECT_FALSE(b.LoadLocal(VideoClip("bars"), false));
    EXPECT_FALSE(b.LoadUrl("https://example.com/a.mp4", false));
    EXPECT_FALSE(b.LoadData(std::vector<uint8_t>(16), false));
    EXPECT_FALSE(b.IsReady());
    b.Release();
}

// --- Android, against the desktop stand-in ---------------------------------------------------------

class AndroidTest : public BackendTest {
protected:
    void SetUp() override {
        BackendTest::SetUp();
        // The fixture shares ownership of the bridge, so tests can flip its switches and read its
        // recorded calls. A new one for each test starts with an empty call list.
        bridge = std::make_shared<platform::DesktopJavaVideoBridge>();
        platform::JavaVideoBridge::SetCurrent(bridge);
    }
    void TearDown() override {
        // Queued render-thread events may still call the bridge, so they run before it is taken
        // away; the world and folder are cleaned up last.
        platform::RenderThreadEvents::RunPending();
        platform::JavaVideoBridge::SetCurrent(nullptr);
        BackendTest::TearDown();
    }
    bool Has(const std::string& call) const {
        return std::find(bridge->calls.begin(), bridge->calls.end(), call) != bridge->calls.end();
    }
    // Main-thread ticks and render-thread events, as the engine runs them each frame.
    bool RunUntil(AndroidVideoPlayer& b, const std::function<bool()>& done) {
        // The order matters: Tick may queue an event, RunPending carries it out on this same
        // thread, and only then is the condition checked.
        return RunFramesUntil(world, [&] {
            b.Tick();
            platform::RenderThreadEvents::RunPending();
            return done();
        });
    }

    std::shared_ptr<platform::DesktopJavaVideoBridge> bridge;
};

TEST_F(AndroidTest, AvailabilityIsAskedOnceAndNeedsOpenGLES) {
    bridge->gles = false;
    EXPECT_FALSE(AndroidVideoPlayer::IsAvailable());
    bridge->gles = true;
    EXPECT_FALSE(AndroidVideoPlayer::IsAvailable()); // remembered
    // Without OpenGL ES the answer is settled before the Java side is asked at all.
    EXPECT_FALSE(Has("isAvailable"));
    // The answer is static and outlives any player, so it has to be forgotten before the changed
    // bridge can give a new one.
    AndroidVideoPlayer::ResetForTests();
    EXPECT_TRUE(AndroidVideoPlayer::IsAvailable());
    EXPECT_TRUE(VideoPlayerFacade::StaticInit());
    EXPECT_NE(dynamic_cast<AndroidVideoPlayer*>(VideoPlayerFacade::Create().get()), nullptr);
}

TEST_F(AndroidTest, PlaysThroughTheBlitTextureAndReleasesOnTheRenderThread) {
    LogCapture log;
    AndroidVideoPlayer b;
    EXPECT_FALSE(b.LoadUrl("https://example.com/a.mp4", false));
    ASSERT_TRUE(b.LoadLocal(VideoClip("bars"), false));
    // Copied now, because the registry is asked about this id after the player has been released.
    const int32_t id = b.instanceId();
    EXPECT_GE(id, 0);
    EXPECT_TRUE(AndroidVideoPlayer::IsRegistered(id));
    ASSERT_TRUE(RunUntil(b, [&] { return b.IsReady(); }));
    EXPECT_TRUE(log.Contains(platform::LogLevel::Info, "Called to create Blit"));
    EXPECT_EQ(b.videoWidth(), 64);
    EXPECT_EQ(bridge->LiveBlits(), 1u);
    b.Tick();
    platform::RenderThreadEvents::RunPending(); // the update copies the frame
    EXPECT_TRUE(IsBarsFrame(b.GetTexture().get(), 0));

    // Release has two stages. The texture goes at once, but the blit belongs to the render thread,
    // so the instance stays registered for the queued event to find it. Running the events then
    // frees the surface and the blit and drops the id.
    b.Release();
    EXPECT_EQ(b.GetTexture(), nullptr);
    EXPECT_TRUE(AndroidVideoPlayer::IsRegistered(id)); // until the render thread has released the blit
    EXPECT_FALSE(Has("releaseSurface"));
    platform::RenderThreadEvents::RunPending();
    EXPECT_FALSE(AndroidVideoPlayer::IsRegistered(id));
    EXPECT_TRUE(Has("releaseVideo"));
    EXPECT_TRUE(Has("releaseSurface"));
    EXPECT_TRUE(Has("blitDestroy"));
    EXPECT_EQ(bridge->LiveBlits(), 0u);
}

TEST_F(AndroidTest, IdsGrowAndAReleaseBeforeTheBlitNeedsNoRenderThread) {
    AndroidVideoPlayer a, b, refused;
    bridge->refuseVideos = true;
    EXPECT_FALSE(refused.LoadLocal(VideoClip("bars"), false)); // takes no id
    EXPECT_EQ(refused.instanceId(), -1);
    bridge->refuseVideos = false;
    ASSERT_TRUE(a.LoadLocal(VideoClip("bars"), false));
    ASSERT_TRUE(b.LoadLocal(VideoClip("bars"), false));
    EXPECT_EQ(b.instanceId(), a.instanceId() + 1);
    // Uses RunFramesUntil and not RunUntil, which would run the create event at once; here it has
    // to stay in the queue. Only a is ticked, so the pending event is its own.
    ASSERT_TRUE(RunFramesUntil(world, [&] {
        a.Tick();
        return platform::RenderThreadEvents::PendingCount() > 0;
    }));
    const int32_t id = a.instanceId();
    a.Release(); // the create event is queued, the blit not made yet
    EXPECT_FALSE(AndroidVideoPlayer::IsRegistered(id));
    // The event looks its player up by id, and with a gone from the registry it ends without
    // creating a blit that nobody would destroy.
    platform::RenderThreadEvents::RunPending(); // finds no instance
    EXPECT_FALSE(Has("blitCreate"));
    EXPECT_EQ(bridge->LiveBlits(), 0u);

    // Unlike a refused video, a failed construction also logs an error. The capture starts here,
    // so it sees only messages from this load on.
    bridge->failConstruction = true;
    LogCapture log;
    AndroidVideoPlayer c;
    EXPECT_FALSE(c.LoadLocal(VideoClip("bars"), false));
    EXPECT_TRUE(log.ContainsError("Unable to create android video: "));
}

} // namespace
} // namespace narravel::test
