/*
 * Plays the whole slot machine as a player and a server would, on a world ticked by hand. A tap
 * goes in through OnInput, the machine asks for a result through the callback given in Start, and
 * the test replies by calling the kept answer, at once, late or after the screen is gone. From
 * there the phases run from Spinning over the three stops to Result, and a last tap leads back to
 * Idle. Preferences, folders, the random generator and the registry are shared by the process, so
 * SetUp must put them in a known state before the machine is built.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/minigame/jackpot.h"
#include "app/minigame/minigame_registry.h"
#include "platform/core/folders.h"
#include "platform/core/preferences.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"
#include "support/log_capture.h"
#include "support/pump.h"

namespace narravel::app {
namespace {

using namespace platform;
namespace fs = std::filesystem;

// One colour per symbol, as the reels show them.
const std::vector<Color32> kSymbolColors{
    {230, 40, 40, 255}, {40, 200, 60, 255}, {40, 80, 230, 255}, {240, 220, 40, 255}, {200, 40, 220, 255}};
// Same order as the colours. The index is also the number a reel reports as its target: "bell" is
// 1, "seven" 2 and "star" 4.
const std::vector<std::string> kSymbolNames{"cherry", "bell", "seven", "bar", "star"};
// The machine's timelines count whole milliseconds and truncate each frame's time: frames of 40.5 ms
// move them by exactly 40 ms, so the seconds below are the animations' own.
constexpr double kFrame = 0.0405;
// What one frame adds to a timeline; Frames divides by this and not by kFrame, or every wait would
// come out short.
constexpr double kFrameOnTimeline = 0.04;

class JackpotTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(test::SharedDevice(), nullptr);
        folder = fs::temp_directory_path() /
                 ("narravel_jackpot_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Emptied here as well as in TearDown, since a run that was cut off leaves its folder
        // behind and a saved sound choice would then be read.
        fs::remove_all(folder);
        Folders::SetPersistentData(folder);
        Preferences::Reset();
        // A fixed seed makes the drawn symbols and reel speeds the same on each run.
        Random::Seed(11);
        // Setting back to true presses the key for a single frame: the hook passes it on and
        // clears it, so the next frame sees it released.
        world.SetInputHook([this] {
            Input::Current().BeginFrame();
            Input::Current().Key(KeyCode::Escape, back);
            back = false;
        });
        target = RenderTexture::Create({270, 480});
        jackpot = Build();
    }
    void TearDown() override {
        Preferences::Reset();
        Folders::Reset();
        fs::remove_all(folder);
    }

    // Takes the first `symbols` entries of both tables, so the count must not exceed their five
    // entries.
    Jackpot* Build(size_t symbols = kSymbolColors.size()) {
        JackpotAssets assets;
        for (size_t i = 0; i < symbols; ++i) {
            assets.slotImages.push_back(Texture::FromPixels32(64, 64, std::vector<Color32>(64 * 64, kSymbolColors[i])));
            assets.slotImages.back()->SetName(kSymbolNames[i]);
        }
        assets.slotNames.assign(kSymbolNames.begin(), kSymbolNames.begin() + std::ptrdiff_t(symbols));
        return Jackpot::Build(world, assets, target);
    }

    void Start() {
        // The answer function is kept instead of called, which lets a test choose the moment of
        // the server's reply. A new request replaces the one kept before.
        MinigameRegistry::StartGame(
            "slot", [this](MinigameResult r) { ++requests, answer = std::move(r); }, [this] { ++spinEnds; },
            [this] { ++exits; });
    }
    // Rounds to the nearest frame: 0.6 s is 15 frames, 0.25 s is 6 (0.24 s) and 0.35 s is 9 (0.36
    // s).
    void Frames(double seconds) { test::Pump(world).Frames(int(seconds / kFrameOnTimeline + 0.5), kFrame); }
    // Started, available and past the fade-in.
    void StartReady() {
        jackpot->SetAvailable(true);
        Start();
        Frames(0.6);
    }
    // One spin from the first tap to the result, the reels stopped by taps without waiting.
    void Spin(int32_t points, const std::string& icon) {
        // Needs an idle, available machine past its fade-in. A failed ASSERT leaves only this
        // helper; the calling test goes on.
        jackpot->OnInput();
        ASSERT_EQ(jackpot->phase, JackpotPhase::Requesting);
        answer(points, icon);
        ASSERT_EQ(jackpot->phase, JackpotPhase::Spinning);
        Frames(0.5);
        // All three taps fall in the same frame, so each one must move the phase on without
        // waiting for the reel before it to land.
        for (int i = 0; i < 3; ++i)
            jackpot->OnInput();
        ASSERT_EQ(jackpot->phase, JackpotPhase::ThirdStopped);
        // The limit of 100 frames, 4 s on the timeline, turns a machine that never reaches its
        // result into a failure instead of a hang.
        test::Pump(world).Until([&] { return jackpot->phase == JackpotPhase::Result; }, kFrame, {.frames = 100});
        ASSERT_EQ(jackpot->phase, JackpotPhase::Result);
        world.Tick(kFrame); // the result animation begins with the next frame
    }
    std::vector<int32_t> Targets() const {
        std::vector<int32_t> t;
        for (auto& reel : jackpot->reels)
            t.push_back(reel->target);
        return t;
    }
    // Asks for the state in the hierarchy: something switched on below a hidden parent counts as
    // not shown, and so does an empty reference.
    bool Shown(const Ref<Entity>& e) const { return e && e->ActiveInHierarchy(); }
    template <class T> bool Shown(const Ref<T>& c) const { return c && c->GetEntity().ActiveInHierarchy(); }
    std::vector<Color32> Render() {
        // No tick lies between the last change and the picture, so the layout is brought up to
        // date by hand.
        Canvas::ForceUpdateCanvases();
        jackpot->_camera->Render();
        return target->ReadPixels();
    }

    fs::path folder;
    World world;
    std::shared_ptr<RenderTexture> target;
    // Not owned: the machine lives in the world. Tests that destroy its entity either build a new
    // one or leave this pointer alone afterwards.
    Jackpot* jackpot = nullptr;
    bool back = false;
    MinigameResult answer;
    int requests = 0, spinEnds = 0, exits = 0;
};

TEST_F(JackpotTest, TheScreenIsRegisteredAndHiddenUntilStartedAndFadesIn) {
    EXPECT_EQ(MinigameRegistry::GetGameNames(), std::vector<std::string>{"slot"});
    EXPECT_FALSE(jackpot->GetEntity().ActiveSelf());
    EXPECT_FALSE(jackpot->_camera->GetEntity().ActiveSelf());
    ASSERT_EQ(jackpot->reels.size(), 3u);
    Start();
    EXPECT_TRUE(jackpot->GetEntity().ActiveSelf());
    EXPECT_TRUE(jackpot->_camera->GetEntity().ActiveSelf());
    EXPECT_TRUE(Shown(jackpot->_fade));
    Frames(0.25);
    // 6 frames are 0.24 s, about halfway through the fade; the tolerance covers the part lost to
    // rounding.
    EXPECT_NEAR(jackpot->_fade->alpha(), 0.5f, 0.08f);
    Frames(0.35);
    EXPECT_FALSE(Shown(jackpot->_fade));
    EXPECT_TRUE(MinigameRegistry::IsPlaying());
}

TEST_F(JackpotTest, ATapDoesNothingWhileUnavailableOrBeforeTheCallbacksAreGiven) {
    // Two conditions are tried one at a time: first available without callbacks, then callbacks
    // without being available.
    jackpot->SetAvailable(true);
    jackpot->OnInput(); // no StartGame yet: no callbacks
    EXPECT_EQ(jackpot->phase, JackpotPhase::Idle);
    jackpot->SetAvailable(false);
    Start();
    // Waits out the fade, which would hold up the tap by itself and hide what availability does.
    Frames(0.6);
    EXPECT_TRUE(Shown(jackpot->_unavailableText));
    EXPECT_FALSE(Shown(jackpot->_availableText));
    jackpot->OnInput();
    EXPECT_EQ(jackpot->phase, JackpotPhase::Idle);
    EXPECT_EQ(requests, 0);
}

TEST_F(JackpotTest, AnAnswerGivenInsideTheRequestStartsTheSpin) {
    jackpot->SetAvailable(true);
    // The reply arrives while OnInput is still running. A machine that set Requesting only after
    // the call would overwrite Spinning and wait for ever.
    MinigameRegistry::StartGame(
        "slot", [](MinigameResult r) { r(0, ""); }, [] {}, [] {});
    Frames(0.6);
    jackpot->OnInput();
    EXPECT_EQ(jackpot->phase, JackpotPhase::Spinning);
}

TEST_F(JackpotTest, AnAnswerAfterTheScreenIsGoneIsDropped) {
    StartReady();
    jackpot->OnInput();
    world.DestroyImmediate(&jackpot->GetEntity());
    // The kept function outlives the machine, so calling it must not reach into the destroyed one.
    answer(10, "bell");
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    EXPECT_TRUE(MinigameRegistry::GetGameNames().empty());
}

TEST_F(JackpotTest, AMachineOfOneSymbolIsLoggedAndStillPlays) {
    // The fixture's machine goes first, so that the one-symbol machine is the only one registered.
    world.DestroyImmediate(&jackpot->GetEntity());
    test::LogCapture log;
    jackpot = Build(1);
    EXPECT_TRUE(log.ContainsError("at least two symbols"));
    StartReady();
    Spin(0, ""); // no symbol can differ from its neighbour: the draw must not go on for ever
    EXPECT_EQ(Targets(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(JackpotTest, OnlyTheFadeAndTheResultAnimationHoldUpTaps) {
    jackpot->SetAvailable(true);
    Start();
    Frames(0.2);
    jackpot->OnInput(); // during the fade-in
    EXPECT_EQ(requests, 0);
    Frames(0.4);
    jackpot->OnInput();
    EXPECT_EQ(requests, 1);
    EXPECT_EQ(jackpot->phase, JackpotPhase::Requesting);
    EXPECT_FALSE(Shown(jackpot->_exitBtn));
    EXPECT_FALSE(Shown(jackpot->_availableText));
    jackpot->OnInput(); // waits for the server
    EXPECT_EQ(requests, 1);
    answer(0, "");
    for (auto& reel : jackpot->reels) {
        // Each reel draws its own speed, up to a tenth either side of one turn per second.
        EXPECT_GE(reel->speed, 0.9f);
        EXPECT_LE(reel->speed, 1.1f);
    }
    jackpot->OnInput();
    EXPECT_EQ(jackpot->phase, JackpotPhase::FirstStopped);
    jackpot->OnInput(); // the first reel is still landing: no matter
    jackpot->OnInput();
    EXPECT_EQ(jackpot->phase, JackpotPhase::ThirdStopped);
    // Long enough for the last reel, whose landing takes 1.6 s.
    Frames(1.7);
    EXPECT_EQ(jackpot->phase, JackpotPhase::Result);
    Frames(1.0);
    jackpot->OnInput(); // the loss sign still turns in
    EXPECT_EQ(jackpot->phase, JackpotPhase::Result);
    Frames(2.2);
    jackpot->OnInput();
    EXPECT_EQ(jackpot->phase, JackpotPhase::Idle);
    EXPECT_EQ(spinEnds, 1);
    EXPECT_TRUE(Shown(jackpot->_exitBtn));
    EXPECT_TRUE(Shown(jackpot->_availableText));
    EXPECT_FALSE(Shown(jackpot->_loseText));
}

TEST_F(JackpotTest, ALossNeverShowsTheSameSymbolOnNeighbouringReels) {
    StartReady();
    // Zero and negative points are both losses, and the symbol sent along is not shown. Only
    // neighbours are compared: the outer two reels may match.
    for (int32_t points : {0, -5, 0, 0, -1, 0}) {
        Spin(points, "bell");
        auto t = Targets();
        EXPECT_NE(t[0], t[1]);
        EXPECT_NE(t[1], t[2]);
        EXPECT_TRUE(Shown(jackpot->_loseText));
        EXPECT_FALSE(Shown(jackpot->_chestClosed));
        Frames(3.1);
        jackpot->OnInput();
        ASSERT_EQ(jackpot->phase, JackpotPhase::Idle);
    }
    EXPECT_EQ(spinEnds, 6);
}

TEST_F(JackpotTest, AWinShowsTheServersSymbolThriceAndCountsUpThePoints) {
    StartReady();
    Spin(250, "bell");
    EXPECT_EQ(Targets(), (std::vector<int32_t>{1, 1, 1}));
    EXPECT_TRUE(Shown(jackpot->_glow0));
    EXPECT_FALSE(Shown(jackpot->_winPoints));
    EXPECT_EQ(jackpot->_bkg->color(), (Color{0.7f, 0.7f, 0.7f, 1}));
    Color mute = jackpot->muteButtonColor;
    // The dimming multiplies the colour channels by 0.7 and leaves alpha as it was.
    EXPECT_EQ(jackpot->_muteBtn->color(), (Color{mute.r * 0.7f, mute.g * 0.7f, mute.b * 0.7f, mute.a}));
    Frames(3.2);
    EXPECT_EQ(jackpot->_glow1->color(), jackpot->glowColors[1]); // brightened in
    // The glows turn at their own rates; the outer pair follows the inner one.
    Vector3 turn0 = jackpot->_glow0->GetEntity().GetTransform().LocalEulerAngles();
    Vector3 turn1 = jackpot->_glow1->GetEntity().GetTransform().LocalEulerAngles();
    // 3.24 s is the 3.2 s waited plus the one tick that ends Spin: 13.3 * 3.24 is about 43.1
    // degrees, and the second glow turns the other way to about -55.4.
    EXPECT_NEAR(turn0.z, 13.3f * 3.24f, 1.0f);
    EXPECT_NEAR(turn1.z, -17.1f * 3.24f, 1.3f);
    EXPECT_EQ(jackpot->_glow2->GetEntity().GetTransform().LocalEulerAngles().z, turn0.z);
    EXPECT_EQ(jackpot->_glow3->GetEntity().GetTransform().LocalEulerAngles().z, turn1.z);
    EXPECT_TRUE(Shown(jackpot->_chestClosed));
    // The waits are written as differences, so the times read as points on one animation: 3.2,
    // 11.05, then 13.35 s.
    Frames(11.05 - 3.2);
    EXPECT_TRUE(Shown(jackpot->_chestOpened));
    EXPECT_FALSE(Shown(jackpot->_chestClosed));
    ASSERT_TRUE(Shown(jackpot->_winPoints));
    EXPECT_EQ(jackpot->_winPoints->text(), "0 pts");
    Frames(13.35 - 11.05);
    EXPECT_EQ(jackpot->_winPoints->text(), "250 pts");
    EXPECT_FALSE(Shown(jackpot->_stars));
    // Now at about 14.4 s, still before the end at 15.3; the 1.1 s further down lead to about
    // 15.5.
    Frames(1.0);
    jackpot->OnInput(); // the animation runs to 15.3 seconds
    EXPECT_EQ(jackpot->phase, JackpotPhase::Result);
    Frames(1.1);
    EXPECT_TRUE(Shown(jackpot->_stars));
    jackpot->OnInput();
    EXPECT_EQ(jackpot->phase, JackpotPhase::Idle);
    EXPECT_FALSE(Shown(jackpot->_glow0));
    EXPECT_FALSE(Shown(jackpot->_winPoints));
    EXPECT_EQ(jackpot->_bkg->color(), Color::White());
}

TEST_F(JackpotTest, AWinWithoutAKnownSymbolRepeatsTheFirstReelsRandomOne) {
    StartReady();
    for (std::string icon : {"", "crown"}) {
        Spin(10, icon);
        auto t = Targets();
        // Rules out -1, the value of a reel without a target, which would let the two comparisons
        // below pass for reels that never stopped.
        EXPECT_GE(t[0], 0);
        EXPECT_EQ(t[1], t[0]);
        EXPECT_EQ(t[2], t[0]);
        Frames(15.5);
        jackpot->OnInput();
    }
}

TEST_F(JackpotTest, TheBackKeyDuringASpinLeavesThroughTheFade) {
    StartReady();
    jackpot->OnInput();
    answer(0, "");
    back = true;
    Frames(0.2);
    // The exit callback waits for the end of the fade-out: none after 0.2 s, one after 0.6 s.
    EXPECT_EQ(exits, 0);
    EXPECT_TRUE(Shown(jackpot->_fade));
    Frames(0.4);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(jackpot->GetEntity().ActiveSelf());
    EXPECT_FALSE(jackpot->_camera->GetEntity().ActiveSelf());
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
}

TEST_F(JackpotTest, TheSoundChoiceLastsAcrossVisitsAndRestarts) {
    Start();
    EXPECT_TRUE(jackpot->IsSoundOn()); // a fresh install has sound on
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Preferences::GetInt("jackpot.mute", -1), 0);
    EXPECT_TRUE(Shown(jackpot->_muteBtn));
    Frames(0.6);
    jackpot->OnMute();
    EXPECT_FALSE(jackpot->IsSoundOn());
    EXPECT_TRUE(Shown(jackpot->_unmuteBtn));
    EXPECT_FALSE(Shown(jackpot->_muteBtn));
    jackpot->Exit();
    Frames(0.6);
    Start();
    EXPECT_FALSE(jackpot->IsSoundOn());
    // The app starts again: the choice comes from the saved preferences.
    world.DestroyImmediate(&jackpot->GetEntity());
    // Drops the values held in memory but not the saved ones in the folder, as a new start of the
    // app would.
    Preferences::Reset();
    jackpot = Build();
    Start();
    EXPECT_FALSE(jackpot->IsSoundOn());
    jackpot->OnUnmute();
    EXPECT_TRUE(jackpot->IsSoundOn());
    EXPECT_EQ(Preferences::GetInt("jackpot.mute", -1), 0);
}

TEST_F(JackpotTest, PointsGivenBeforeAnyGameShowWhenItStarts) {
    // No game runs yet, so the number has to be kept until the screen opens.
    MinigameRegistry::SetPoints(420);
    Start();
    EXPECT_EQ(jackpot->_pointsText->text(), "420");
    jackpot->SetPoints(-3);
    EXPECT_EQ(jackpot->_pointsText->text(), "-3");
}

TEST_F(JackpotTest, ALateAnswerResumesTheSpinOnTheNextVisit) {
    StartReady();
    jackpot->OnInput();
    back = true; // leave while the server is asked
    Frames(0.6);
    EXPECT_EQ(exits, 1);
    answer(5, "seven");
    // The hidden machine still takes the reply, and the next Start must keep this phase: a return
    // to Idle would lose a spin already answered.
    EXPECT_EQ(jackpot->phase, JackpotPhase::Spinning);
    Start();
    EXPECT_EQ(jackpot->phase, JackpotPhase::Spinning);
    EXPECT_FALSE(Shown(jackpot->_exitBtn));
    Frames(0.6);
    for (int i = 0; i < 3; ++i)
        jackpot->OnInput();
    EXPECT_EQ(Targets(), (std::vector<int32_t>{2, 2, 2}));
}

TEST_F(JackpotTest, ARegistryExitDuringAnAnimationLeavesTheMachineOnScreen) {
    StartReady();
    Spin(0, "");
    MinigameRegistry::Exit(); // the loss sign is turning: the machine ignores it
    EXPECT_FALSE(MinigameRegistry::IsPlaying());
    Frames(0.6);
    EXPECT_TRUE(jackpot->GetEntity().ActiveSelf());
    // With the 0.6 s before, 3.2 s have passed and the loss sign is done, so the back key now
    // works.
    Frames(2.6);
    back = true;
    Frames(0.6);
    EXPECT_FALSE(jackpot->GetEntity().ActiveSelf());
    EXPECT_EQ(exits, 1);
}

TEST_F(JackpotTest, TheReelsShowTheLandedSymbolsInTheirWindows) {
    StartReady();
    Spin(30, "star");
    // Reel centres are 75 pixels apart; x = 97 further down lies midway between the first two, on
    // the machine's body.
    auto px = Render();
    // Reel centres on the 270 x 480 target (a quarter of the reference size).
    for (int x : {60, 135, 210})
        EXPECT_TRUE(test::Near(test::At(px, 270, x, 175), kSymbolColors[4], 3)) << "reel at x " << x;
    // Between symbols the reel window shows; outside the windows, the machine.
    EXPECT_TRUE(test::Near(test::At(px, 270, 135, 175 - 24), {245, 240, 224, 255}, 3));
    EXPECT_TRUE(test::Near(test::At(px, 270, 97, 175), {140, 26, 41, 255}, 3));
    Frames(15.5);
    jackpot->OnInput();
    Spin(0, "");
    px = Render();
    std::vector<int32_t> t = Targets();
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(test::Near(test::At(px, 270, 60 + 75 * i, 175), kSymbolColors[size_t(t[size_t(i)])], 3));
}

} // namespace
} // namespace narravel::app
