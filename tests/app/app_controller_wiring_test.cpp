// The controller's services over the app's own objects: addresses reach the platform's opener, reminders
// the notification service, quitting the host's action, mini-games the registry.
#include <gtest/gtest.h>

#include "app/app_controller_wiring.h"
#include "platform/services/notification_service.h"
#include "platform/services/url_opener.h"

namespace narravel::test {
namespace {

// Puts a recording opener and an in-memory notification service in place, makes the controller's
// services, then drives each service and reads the effect back from the double behind it. The
// doubles go in before the services are made and used, so what the test inspects is what the
// services reach.
TEST(AppControllerWiring, PlatformRemindersAndMinigamesReachTheAppsServices) {
    auto opener = std::make_shared<platform::RecordingUrlOpener>();
    platform::UrlOpener::Install(opener);
    auto notifications = std::make_shared<platform::MemoryNotificationService>();
    platform::NotificationService::Install(notifications);
    int quits = 0;
    // The callback counts into a local, so one Quit through the platform service must show as
    // exactly one call.
    app::AppControllerServices services = app::AppControllerWiring::Make(nullptr, [&] { ++quits; });
    ASSERT_TRUE(services.platform && services.notifications && services.minigames);
    EXPECT_TRUE(services.makeMenu);
    EXPECT_TRUE(services.makeStoryFlow);
    ASSERT_TRUE(services.makeAds);

    services.platform->OpenUrl("https://store.test/details?id=x");
    EXPECT_EQ(opener->opened, (std::vector<std::string>{"https://store.test/details?id=x"}));
    services.platform->Quit();
    EXPECT_EQ(quits, 1);

    services.notifications->Schedule(10001, "text", "title", 60);
    // Stops the test here if nothing was scheduled, since the next two lines dereference the
    // result.
    ASSERT_NE(notifications->Find(10001), nullptr);
    EXPECT_EQ(notifications->Find(10001)->notification.title, "title");
    EXPECT_EQ(notifications->Find(10001)->notification.text, "text");
    services.notifications->Cancel(10001);
    EXPECT_EQ(notifications->Find(10001), nullptr);

    EXPECT_TRUE(services.minigames->GetGameNames().empty()); // none registered here
    // Install is static, so a double left in place would outlive this test.
    platform::UrlOpener::Install(nullptr);
    platform::NotificationService::Install(nullptr);
}

} // namespace
} // namespace narravel::test
