// The loading UI's visibility rule and amounts, and the countdown label on a test clock.
#include <string>

#include "platform/core/entity.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "support/pump.h"
#include "ui/ingame/countdown_label_ui.h"
#include "ui/ingame/loading_ui.h"

namespace narravel::test {
namespace {

using player::ui::CountdownLabelUI;
using player::ui::LoadingScreenUI;
using player::ui::LoadingUI;

// Covers two time-driven displays without a real clock. The loading tests build a LoadingUI in a
// private world and drive it through its static functions, which act on the instance just built,
// then read its child objects directly. The countdown tests replace the component's clock with the
// fixture's own counter, so time passes only when Advance moves that counter and ticks the world
// together. In both groups a first tick is needed before the components have started.
TEST(LoadingAmounts, MegabytesToTwoPlacesWithoutTrailingZeros) {
    // The inputs are divided by 1024: 1536 gives 1.5, 1000 gives 0.9766 and so 0.98, and 3000
    // gives 2.9297 and so 2.93.
    const std::tuple<int, int, std::string> cases[] = {
        {1536, 10240, "1.5MB / 10MB"},
        {0, 2048, "0MB / 2MB"},
        {1000, 3000, "0.98MB / 2.93MB"},
        {5, 1024, "0MB / 1MB"}, // 0.0048828125 rounds down
    };
    for (const auto& [done, total, text] : cases)
        EXPECT_EQ(LoadingScreenUI::FormatDataSize(done, total), text) << done << " " << total;
}

class LoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here leaves SetUp before the texture is created, and GoogleTest then
        // skips the test body.
        ASSERT_NE(SharedDevice(), nullptr);
        camera = platform::UIBuilder::CreateUICamera(world);
        camera->targetTexture = platform::RenderTexture::Create({270, 480});
    }
    // Valid only after the test has assigned `loading`; the fixture itself leaves it null.
    bool ScreenShown() { return loading->_loadingScreen->GetEntity().ActiveSelf(); }
    bool HudShown() { return loading->_loadingHUD->ActiveSelf(); }
    platform::World world;
    platform::Camera* camera = nullptr;
    LoadingUI* loading = nullptr;
};

TEST_F(LoadingTest, BusyBeforeTheStartWaitsAndTheHudNeverShowsOverTheScreen) {
    loading = LoadingUI::Build(world, camera, "1.2.3");
    LoadingUI::SetBusy(true);
    EXPECT_FALSE(ScreenShown());
    EXPECT_FALSE(HudShown());
    world.Tick(0.03); // the start shows the screen
    EXPECT_TRUE(ScreenShown());
    EXPECT_FALSE(HudShown());
    EXPECT_EQ(loading->_loadingScreen->_version->text(), "1.2.3");
    // The busy state set before the start is still held, so hiding the screen brings up the HUD
    // without another SetBusy call.
    LoadingUI::SetScreenVisible(false);
    EXPECT_FALSE(ScreenShown());
    EXPECT_TRUE(HudShown());
    LoadingUI::SetBusy(false);
    EXPECT_FALSE(HudShown());
}

TEST_F(LoadingTest, AShownAgainScreenHidesItsBarAndAmountUntilTheNextReport) {
    loading = LoadingUI::Build(world, camera, "");
    world.Tick(0.03);
    EXPECT_FALSE(loading->_loadingScreen->_version->GetEntity().ActiveSelf()) << "no version, no label";
    // The bar and the amount become visible through these reports, which gives the later checks
    // something to lose.
    LoadingUI::SetProgress(0.5f);
    LoadingUI::SetDataSize(1536, 10240);
    EXPECT_TRUE(loading->_loadingScreen->_progressBar->GetEntity().ActiveSelf());
    EXPECT_EQ(loading->_loadingScreen->_dataSize->text(), "1.5MB / 10MB");
    LoadingUI::SetScreenVisible(true); // already shown: kept
    EXPECT_TRUE(loading->_loadingScreen->_progressBar->GetEntity().ActiveSelf());
    // Only a real change from hidden to shown clears the old bar and amount; the repeated show
    // above was not one.
    LoadingUI::SetScreenVisible(false);
    LoadingUI::SetScreenVisible(true);
    EXPECT_FALSE(loading->_loadingScreen->_progressBar->GetEntity().ActiveSelf());
    EXPECT_FALSE(loading->_loadingScreen->_dataSize->GetEntity().ActiveSelf());
}

class CountdownTest : public ::testing::Test {
protected:
    void SetUp() override {
        CountdownLabelUI::clock = [this] { return now; };
        platform::Entity* e = world.CreateEntity("Countdown");
        // The label and the countdown share one entity, so hiding the label also deactivates the
        // entity the countdown runs on.
        label = e->AddComponent<platform::Label>();
        countdown = e->AddComponent<CountdownLabelUI>();
        countdown->_text = platform::Ref<platform::Label>(label);
        countdown->onFinished = [this] { ++finished; };
        // The clock, label and callback are all set before this first tick, so the component
        // starts with them in place.
        world.Tick(0.01);
    }
    // Advances the test clock and the frames by `seconds`, in steps of 0.1 s.
    void Advance(double seconds) {
        const test::Pump frames([this](double step) {
            elapsed += step;
            // Ten steps of 0.1 add up to slightly less than 1 in binary, which would truncate to
            // 0; the small addition makes the clock reach 1001 on the tenth step. It is set before
            // the tick so that the component sees the new time in the same frame.
            now = 1000 + int64_t(elapsed + 1e-9);
            world.Tick(step);
        });
        // Adding 0.5 rounds to the nearest number of steps, so 1.0 s gives 10 even if the product
        // falls just short.
        frames.Frames(int(seconds * 10 + 0.5), 0.1);
    }
    platform::World world;
    platform::Label* label = nullptr;
    CountdownLabelUI* countdown = nullptr;
    int64_t now = 1000;
    // Kept across calls to Advance, so fractions of a second are not lost between them.
    double elapsed = 0;
    int finished = 0;
};

TEST_F(CountdownTest, ShowsHoursMinutesSecondsAndCountsDown) {
    // 3725 seconds are 1 hour, 2 minutes and 5 seconds. The label is correct straight after the
    // call, before any tick.
    countdown->SetTimer(3600 + 120 + 5);
    EXPECT_EQ(label->text(), "01:02:05");
    Advance(1.0);
    EXPECT_EQ(label->text(), "01:02:04");
    // 90000 seconds are one day (86400) and one hour (3600); the day is dropped.
    EXPECT_EQ(CountdownLabelUI::Format(90000), "01:00:00") << "whole days are not shown";
}

TEST_F(CountdownTest, ATimeAtOrBelowZeroHidesTheLabelWithoutFinishing) {
    for (int seconds : {0, -5}) {
        countdown->SetTimer(seconds);
        EXPECT_FALSE(label->GetEntity().ActiveSelf());
    }
    Advance(1.0);
    EXPECT_EQ(finished, 0);
}

TEST_F(CountdownTest, ReachingZeroShowsTheEndThenHidesAndFinishesOnce) {
    countdown->SetTimer(1);
    Advance(1.0);
    // Zero is a displayed state of its own: the label stays up for this second, and the hiding and
    // the callback are checked one second later.
    EXPECT_EQ(label->text(), "00:00:00");
    EXPECT_TRUE(label->GetEntity().ActiveSelf());
    Advance(1.0);
    EXPECT_FALSE(label->GetEntity().ActiveSelf());
    EXPECT_EQ(finished, 1);
    EXPECT_LT(countdown->Timer(), 0) << "after the end the timer reads negative";
}

TEST_F(CountdownTest, DisabledAcrossTheEndItStaysHiddenAndDoesNotFinish) {
    countdown->SetTimer(2);
    countdown->GetEntity().SetActive(false);
    // The end falls at second 2 while the entity is inactive. When it is enabled again at second 3
    // the time has already passed, so the label goes away without the callback.
    Advance(3.0);
    countdown->GetEntity().SetActive(true);
    Advance(1.0);
    EXPECT_FALSE(label->GetEntity().ActiveSelf());
    EXPECT_EQ(finished, 0);
}

} // namespace
} // namespace narravel::test
