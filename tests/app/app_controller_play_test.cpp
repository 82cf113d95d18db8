// The play step's ads, the save upload and its skip rules, pause and resume, the ticket-refill timer and
// the local reminders.
#include "app_controller_fixture.h"

#include <cmath>

#include "drama/save_data_store.h"
#include "support/pump.h"

namespace narravel::test {
namespace {

using app::AppController;
using Kind = app::AppControllerServices::AdKind;

// A wall clock that only moves when told; every read is noted.
struct FakeWallClock {
    // Kept with its fraction so that half-second frames add up; readers get whole seconds, so two
    // such frames move the reading by one.
    double now = 1'700'000'000;
    // The gaps between entries show how often the controller looks at the time, which is how the
    // refill test measures its waits.
    std::vector<int64_t> reads;
    // The hook captures this object, so a change to now takes effect at the next read without
    // installing it again.
    void Install() {
        AppController::SetClockForTesting([this] {
            reads.push_back(static_cast<int64_t>(std::floor(now)));
            return static_cast<int64_t>(std::floor(now));
        });
    }
};

// The clock is a plain member and has no effect until a test calls Install.
class AppControllerPlayTest : public AppControllerFixture {
protected:
    FakeWallClock clock;
    // Frames of `step` seconds, the wall clock moving with them.
    void Run(double seconds, double step = 0.5) {
        // The clock moves before the tick, so code run in a frame already sees that frame's time.
        // HTTP work gets its turn in between, so its answers can be handled in the same frame.
        const test::Pump frames([this](double s) {
            clock.now += s;
            platform::HttpClient::Shared().Wait(1);
            world.Tick(s);
        });
        frames.Seconds(seconds, step);
    }
    // Unlike Run, this leaves the fake clock where it is, so waiting for a request does not use up
    // wall time that a test counts.
    bool PumpUntil(const std::function<bool()>& done) { return Pump(done); }
};

TEST_F(AppControllerPlayTest, FirstChapterShowsTheLaunchBannerAndLaterOnesAnInterstitialOrTheStartBanner) {
    StartAndPlay();
    EXPECT_EQ(menu->ads, (std::vector<api::AdPlacement>{api::AdPlacement::Launch}));
    ASSERT_TRUE(storyFlow->playFromSave);

    // An interstitial takes the place of the banner: one ad is shown and the list of banners stays
    // at one entry.
    ads->available = Kind::SegmentedInterstitial;
    storyFlow->playFromSave();
    ASSERT_TRUE(PumpToPlay());
    EXPECT_EQ(log.Count("Ads.ShowAd 3"), 1);
    EXPECT_EQ(menu->ads.size(), 1u);

    // With no ad at hand the later chapter falls back to the start banner.
    ads->available = Kind::None;
    storyFlow->playFromSave();
    ASSERT_TRUE(PumpToPlay());
    EXPECT_EQ(menu->ads.back(), api::AdPlacement::PlayStart);
    EXPECT_EQ(log.Count("StoryFlow.Init"), 3);
}

TEST_F(AppControllerPlayTest, SaveAtAChapterTheDramaLacksPlaysTheFirstChapterOfItsEpisode) {
    StartAndPlay();
    auto save = app->SaveStore()->GetData();
    // The save now names a chapter the drama does not have. The command belongs to that chapter,
    // so falling back to ch1 has to clear it as well.
    save->chapterId = "gone";
    save->commandId = "c-9";
    storyFlow->playFromSave();
    ASSERT_TRUE(PumpToPlay()) << (modal.Top() ? modal.Top()->text : std::string("no modal"));
    EXPECT_EQ(app->SaveStore()->GetData()->chapterId, std::string("ch1"));
    EXPECT_EQ(app->SaveStore()->GetData()->episodeId, std::string("ep1"));
    EXPECT_FALSE(app->SaveStore()->GetData()->commandId.has_value());
}

TEST_F(AppControllerPlayTest, MissingNameIsAskedForAndTheTypedOneGoesIntoTheSaveAndTheStory) {
    StartAndPlay();
    EXPECT_EQ(log.Count("ChangeName"), 1);
    auto save = app->SaveStore()->GetData();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->nickName, std::string("Mia"));
    EXPECT_EQ(player::Engine::GetVariables().at("player"), "Mia");
    EXPECT_EQ(menu->nickname, "Mia");
    // A later change from the menu only renames.
    menu->onNameChanged("Ada");
    EXPECT_EQ(app->SaveStore()->GetData()->nickName, std::string("Ada"));
    // Still one Init: a rename updates the save but does not start the chapter again.
    EXPECT_EQ(log.Count("StoryFlow.Init"), 1);
}

TEST_F(AppControllerPlayTest, PromptClosedWithoutANameTakesTheDramasDefaultName) {
    // Has to be set before the start, because the name is handed to the next menu that gets made.
    typedNameForNextMenu = std::string("");
    StartAndPlay();
    EXPECT_EQ(app->SaveStore()->GetData()->nickName, std::string("Reader"));
}

TEST_F(AppControllerPlayTest, UploadSkipsASaveAtTheSamePlaceEvenWithOtherVariables) {
    clock.Install();
    StartAndPlay();
    // A baseline, as the start may have uploaded on its own; the checks below count from here.
    const int before = CallsOf("ProgressSaveEndpoint");
    bool done = false;
    app->UploadSave([&] { done = true; }, true);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_EQ(CallsOf("ProgressSaveEndpoint"), before + 1);
    ASSERT_NE(app->LastUploadedSave(), nullptr);

    // Same ids (other case), other variables: not sent, the callback runs at once.
    auto save = app->SaveStore()->GetData();
    // The variables are optional, and writing a key needs the map to exist first.
    if (!save->variables) save->variables.emplace();
    (*save->variables)["mood"] = "sunny";
    if (save->nickName) save->nickName = "MIA";
    done = false;
    app->UploadSave([&] { done = true; }, true);
    // No frame has run since the call, so the callback came from inside UploadSave. A skipped
    // upload must still report back, or whoever waits for it would hang.
    EXPECT_TRUE(done);
    // Another second of frames, in case a request goes out late.
    Run(1);
    EXPECT_EQ(CallsOf("ProgressSaveEndpoint"), before + 1);
}

TEST_F(AppControllerPlayTest, PauseUploadsOnlyFromSixWholeMinutesAfterTheLastUpload) {
    clock.Install();
    StartAndPlay();
    bool done = false;
    app->UploadSave([&] { done = true; }, true);
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    const int uploads = CallsOf("ProgressSaveEndpoint");
    // Moves the save to another command, so that the rule about the same place cannot be what
    // stops the upload and only the time counts.
    auto moved = [&](const char* command) { app->SaveStore()->GetData()->commandId = std::string(command); };

    moved("c-1");
    // 359 seconds are five whole minutes, one short of the six that are needed.
    clock.now += 5 * 60 + 59;
    app->ProcessApplicationPause(true);
    Run(1);
    EXPECT_EQ(CallsOf("ProgressSaveEndpoint"), uploads);
    // The menu is told about the pause even though nothing is uploaded.
    EXPECT_TRUE(menu->appPaused);
    app->ProcessApplicationPause(false);
    EXPECT_FALSE(menu->appPaused);

    // With the 359 seconds and the one from Run the gap is 3660 seconds, or 61 minutes. The rule
    // has to count all of them: the minutes past the hour alone would be 1 and stop the upload.
    clock.now += 55 * 60;
    app->ProcessApplicationPause(true);
    ASSERT_TRUE(PumpUntil([&] { return CallsOf("ProgressSaveEndpoint") == uploads + 1; }));
}

TEST_F(AppControllerPlayTest, ResumeAsksForTheStatusAndShowsTheBackBannerOnlyOnceAChapterPlayed) {
    OperatorFault refused;
    refused.httpStatus = 500;
    op.Inject("GameProgressEndpoint", refused); // the chain waits at the season's save
    auto saved = player::orlenna::LocalUserSettings::Load(AppController::kSettingsFile);
    // With a stored language no list is shown, so the first modal is the error from the season's
    // save.
    saved->language = "English";
    ASSERT_TRUE(saved->Save());
    Start();
    ASSERT_TRUE(PumpToModal());
    // The save store exists before the save has arrived, so its presence alone does not mean that
    // a chapter has played.
    ASSERT_NE(app->SaveStore(), nullptr);
    const int statusCalls = CallsOf("UserStateEndpoint");
    app->ProcessApplicationPause(true);
    app->ProcessApplicationPause(false);
    ASSERT_TRUE(PumpUntil([&] { return CallsOf("UserStateEndpoint") == statusCalls + 1; }));
    EXPECT_TRUE(menu->ads.empty());

    op.ClearFaults();
    modal.CloseTop(); // the retry gets the save
    ASSERT_TRUE(PumpToPlay());
    // Drops the launch banner, so that only what the resume shows is compared.
    menu->ads.clear();
    const int resumedCalls = CallsOf("UserStateEndpoint");
    app->ProcessApplicationPause(true);
    app->ProcessApplicationPause(false);
    EXPECT_EQ(menu->ads, (std::vector<api::AdPlacement>{api::AdPlacement::Back}));
    // The status request ends before the server goes.
    ASSERT_TRUE(PumpUntil([&] { return CallsOf("UserStateEndpoint") == resumedCalls + 1; }));
    Pump([] { return false; }, 20);
}

TEST_F(AppControllerPlayTest, RefillTimerWaitsATenthOfWhatRemainsThenPollsAndAsksOnce) {
    clock.Install();
    auto settings = Settings();
    settings.startSequence = false;
    Start(settings);
    player::ui::Localization::SetI18N(std::map<std::string, std::string>{
        {"TICKET_REFILL_TITLE", "Tickets"}, {"TICKET_REFILL_MESSAGE", "Your tickets are back"}});
    api::UserStatus status;
    status.ticketRefillTime = static_cast<int32_t>(clock.now) + 1000;
    // Drops the reads made during the start, so the first entry belongs to the refill timer.
    clock.reads.clear();
    app->UpdateRefillTimers(status);
    // The old notification is cancelled before the new one is scheduled, so a repeated update
    // leaves only one. The last number is the delay in seconds.
    EXPECT_EQ(log.calls,
              (std::vector<std::string>{"Cancel 10001", "Schedule 10001 Your tickets are back|Tickets 1000"}));
    EXPECT_TRUE(app->RefillPending());

    Run(910); // 90 seconds before the refill
    std::vector<int64_t> waits;
    // Leaves out the first gap: the first two reads both happen before any waiting, and the first
    // real wait ends at the third read.
    for (size_t i = 2; i < clock.reads.size(); ++i)
        waits.push_back(clock.reads[i] - clock.reads[i - 1]);
    ASSERT_GE(waits.size(), 6u);
    // Each wait is a tenth of what remains, in whole seconds: 1000 gives 100, 900 gives 90, 810
    // gives 81, 729 gives 72, 657 gives 65 and 592 gives 59.
    EXPECT_EQ(std::vector<int64_t>(waits.begin(), waits.begin() + 6), (std::vector<int64_t>{100, 90, 81, 72, 65, 59}));
    EXPECT_EQ(CallsOf("Api050011Endpoint"), 0);

    const size_t before = clock.reads.size();
    Run(10);
    // Ten seconds are twenty frames, and the bound leaves room for two. A tenth of the 90 seconds
    // left would have been a single wait of nine.
    EXPECT_GE(clock.reads.size() - before, 18u); // every half second now
    EXPECT_EQ(CallsOf("Api050011Endpoint"), 0);
    Run(79); // a second before the refill
    EXPECT_EQ(CallsOf("Api050011Endpoint"), 0);
    // 999 of the 1000 seconds have passed; the jump takes the clock one second beyond the refill.
    clock.now += 2;
    ASSERT_TRUE(PumpUntil([&] { return CallsOf("Api050011Endpoint") == 1; }));
    // Five more seconds past the refill time must not bring a second request.
    Run(5);
    EXPECT_EQ(CallsOf("Api050011Endpoint"), 1);
    EXPECT_FALSE(app->RefillPending());
}

TEST_F(AppControllerPlayTest, RefillTimeInThePastAsksAtOnceWithoutANotification) {
    clock.Install();
    auto settings = Settings();
    settings.startSequence = false;
    Start(settings);
    // The texts are there, so missing words cannot be why nothing is scheduled; the time in the
    // past is.
    player::ui::Localization::SetI18N(
        std::map<std::string, std::string>{{"TICKET_REFILL_TITLE", "T"}, {"TICKET_REFILL_MESSAGE", "M"}});
    api::UserStatus status;
    status.ticketRefillTime = static_cast<int32_t>(clock.now) - 5;
    app->UpdateRefillTimers(status);
    EXPECT_EQ(log.Count("Schedule"), 0);
    EXPECT_FALSE(app->RefillPending());
    ASSERT_TRUE(PumpUntil([&] { return CallsOf("Api050011Endpoint") == 1; }));

    // No refill pending: nothing runs, nothing is scheduled.
    app->UpdateRefillTimers(api::UserStatus{});
    EXPECT_FALSE(app->RefillPending());
}

TEST_F(AppControllerPlayTest, EveryLoginMovesTheWeeklyReminderWithItsCrossedKeys) {
    auto settings = Settings();
    settings.startSequence = false;
    Start(settings);
    app->ScheduleWeeklyReminder(); // no texts: cancelled, not scheduled
    EXPECT_EQ(log.calls, (std::vector<std::string>{"Cancel 10002"}));
    player::ui::Localization::SetI18N(std::map<std::string, std::string>{
        {"REMIND_USER_IN_A_WEEK_TITLE", "Come back"}, {"REMIND_USER_IN_A_WEEK", "Your story waits"}});
    app->ScheduleWeeklyReminder();
    // Text first, then title, in the same order as the refill notification, then seven days in
    // seconds: 7 * 86400 = 604800.
    EXPECT_EQ(log.calls.back(), "Schedule 10002 Your story waits|Come back 604800");
}

} // namespace
} // namespace narravel::test
