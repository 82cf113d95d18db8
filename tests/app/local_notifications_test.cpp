// The reminders: the channel, the notification's fields, replacing by id, and the arming rules of the two
// reminders against a recording notification service and a fixed device clock.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <string>

#include "app/local_notifications.h"
#include "platform/core/wall_clock.h"
#include "platform/services/notification_service.h"
#include "support/log_capture.h"
#include "ui/localization.h"

namespace narravel::test {
namespace {

using app::LocalNotifications;
using std::chrono::seconds;

// Each test gets its own recording service and the clock at a fixed time, so fire times can be
// compared exactly and the counts of posts and cancels start at zero.
class LocalNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::NotificationService::Install(service);
        platform::WallClock::Set(start);
    }
    // The values are worded against their keys on purpose: the text under a _TITLE key is the
    // longer sentence, so a swap of title and text shows in the checks.
    void LoadTexts() {
        player::ui::Localization::SetI18N(
            std::map<std::string, std::string>{{"TICKET_REFILL_MESSAGE", "Tickets are back"},
                                               {"TICKET_REFILL_TITLE", "Your tickets have refilled."},
                                               {"REMIND_USER_IN_A_WEEK", "We miss you"},
                                               {"REMIND_USER_IN_A_WEEK_TITLE", "Your story is waiting."}});
    }
    std::shared_ptr<platform::MemoryNotificationService> service =
        std::make_shared<platform::MemoryNotificationService>();
    const platform::WallClock::TimePoint start = platform::WallClock::TimePoint(seconds(1'800'000'000));
};

TEST_F(LocalNotificationsTest, ScheduleRegistersTheChannelOnceAndPostsTheNotification) {
    LocalNotifications::Schedule(7, "the text", "the title", 90);
    LocalNotifications::Schedule(8, "more", "again", 10);
    // Two notifications, one channel: the second call must find the channel registered already.
    ASSERT_EQ(service->channels().size(), 1u);
    const platform::NotificationChannel& channel = service->channels()[0];
    EXPECT_EQ(channel.id, "default");
    EXPECT_EQ(channel.name, "Game");
    EXPECT_EQ(channel.description, " ");
    EXPECT_EQ(channel.importance, platform::NotificationImportance::Default);
    const auto* posted = service->Find(7);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->channelId, "default");
    EXPECT_EQ(posted->notification.text, "the text");
    EXPECT_EQ(posted->notification.title, "the title");
    EXPECT_EQ(posted->notification.smallIcon, "notification_small");
    EXPECT_EQ(posted->notification.largeIcon, "notification");
    EXPECT_FLOAT_EQ(posted->notification.color.r, 0);
    EXPECT_FLOAT_EQ(posted->notification.color.g, 0.86f);
    EXPECT_FLOAT_EQ(posted->notification.color.b, 1);
    EXPECT_FLOAT_EQ(posted->notification.color.a, 1);
    // The delay is in seconds, counted from the device clock at the time of the call.
    EXPECT_EQ(posted->notification.fireTime, start + seconds(90));
}

TEST_F(LocalNotificationsTest, ServiceFailuresAreLoggedAndARefusedChannelIsNotTriedAgain) {
    LogCapture log;
    service->refuse = true;
    LocalNotifications::Schedule(7, "t", "T", 5);
    LocalNotifications::Cancel(7);
    // Schedule and Cancel log one error each. Neither lets the refusal out to its caller, so the
    // test gets this far.
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
    service->refuse = false;
    LocalNotifications::Schedule(7, "t", "T", 5);
    // The attempt is remembered even though it failed: the later call posts its notification and
    // leaves the channel out.
    EXPECT_TRUE(service->channels().empty());
    EXPECT_NE(service->Find(7), nullptr);
}

TEST_F(LocalNotificationsTest, TheRefillReminderUsesTheKeysCrosswiseAndIsDueAtTheRefill) {
    LoadTexts();
    app::ArmTicketRefillReminder(3600);
    const auto* posted = service->Find(LocalNotifications::kTicketRefillId);
    ASSERT_NE(posted, nullptr);
    // The text under the MESSAGE key becomes the title, and the one under the TITLE key the body.
    EXPECT_EQ(posted->notification.title, "Tickets are back");
    EXPECT_EQ(posted->notification.text, "Your tickets have refilled.");
    EXPECT_EQ(posted->notification.fireTime, start + seconds(3600));
}

TEST_F(LocalNotificationsTest, ARefillTimeNotInTheFutureLeavesThePendingReminderAlone) {
    LoadTexts();
    app::ArmTicketRefillReminder(600);
    // Covers the boundary as well: 0 seconds left is already too late to arm anything.
    for (int secondsLeft : {0, -5}) {
        app::ArmTicketRefillReminder(secondsLeft);
        const auto* posted = service->Find(LocalNotifications::kTicketRefillId);
        ASSERT_NE(posted, nullptr);
        EXPECT_EQ(posted->notification.fireTime, start + seconds(600));
    }
    // The one cancel and the one post both belong to the first arming, which removes the old
    // reminder before posting. The calls with 0 and -5 return before either step; a cancel there
    // would lose the pending reminder.
    EXPECT_EQ(service->cancels, 1);
    EXPECT_EQ(service->posts, 1);
}

TEST_F(LocalNotificationsTest, TwoLoginsADayApartLeaveOneComeBackReminderAWeekAfterTheSecond) {
    LoadTexts();
    app::ArmComeBackReminder();
    platform::WallClock::Advance(seconds(86400));
    app::ArmComeBackReminder();
    // Both logins use the same id, so the second replaces the first instead of adding to it.
    ASSERT_EQ(service->notifications().size(), 1u);
    const auto* posted = service->Find(LocalNotifications::kComeBackId);
    ASSERT_NE(posted, nullptr);
    EXPECT_EQ(posted->notification.title, "We miss you");
    EXPECT_EQ(posted->notification.text, "Your story is waiting.");
    // 86400 + 604800 = 691200 s, eight days after the first login. A reminder left from the first
    // would be due at 604800.
    EXPECT_EQ(posted->notification.fireTime, start + seconds(86400 + 604800));
}

TEST_F(LocalNotificationsTest, WithoutTheTextsBothRemindersAreCancelledAndNoneIsPosted) {
    // Old reminders are put in place first, so that an empty list proves a cancel and not just the
    // lack of a post.
    LocalNotifications::Schedule(LocalNotifications::kTicketRefillId, "old", "old", 100);
    LocalNotifications::Schedule(LocalNotifications::kComeBackId, "old", "old", 100);
    player::ui::Localization::Reset();
    app::ArmTicketRefillReminder(3600);
    app::ArmComeBackReminder();
    EXPECT_TRUE(service->notifications().empty());
    // The two posts are the Schedule calls above; arming without texts adds none.
    EXPECT_EQ(service->posts, 2);
    // One key of a pair is not enough either.
    player::ui::Localization::SetI18N(std::map<std::string, std::string>{{"REMIND_USER_IN_A_WEEK", "x"}});
    app::ArmComeBackReminder();
    EXPECT_TRUE(service->notifications().empty());
}

} // namespace
} // namespace narravel::test
