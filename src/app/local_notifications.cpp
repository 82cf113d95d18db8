/*
 * Turns a reminder request into a posted notification with localised texts. The two arming
 * functions go through one helper that clears the old reminder, checks the texts and then
 * schedules. Schedule registers the shared channel on first need, and exceptions from the service
 * end in the log instead of reaching the caller.
 */
#include "app/local_notifications.h"

#include <chrono>
#include <exception>
#include <optional>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/wall_clock.h"
#include "platform/services/notification_service.h"
#include "ui/localization.h"

namespace narravel::app {
namespace {

// Doubles as the "already registered" flag: empty means that the next Schedule has to register the
// channel.
std::optional<platform::NotificationChannel>& Channel() {
    static std::optional<platform::NotificationChannel> channel;
    return channel;
}

const bool kJoined = platform::Statics::Join("app.local_notifications", [] { Channel().reset(); });

constexpr const char* kChannelId = "default";

// The keys are used crosswise to their names on purpose: the "_TITLE" key fills the notification's text.
constexpr const char* kRefillTitleKey = "TICKET_REFILL_MESSAGE";
constexpr const char* kRefillTextKey = "TICKET_REFILL_TITLE";
constexpr const char* kComeBackTitleKey = "REMIND_USER_IN_A_WEEK";
constexpr const char* kComeBackTextKey = "REMIND_USER_IN_A_WEEK_TITLE";

std::string Text(const char* key) { return player::ui::Localization::GetText(player::ui::Localization(key)); }

void Arm(int32_t id, const char* titleKey, const char* textKey, int32_t delaySeconds) {
    // Cancelled before the keys are checked, so a missing text leaves no outdated reminder behind.
    LocalNotifications::Cancel(id);
    if (!player::ui::Localization::HasKey(titleKey) || !player::ui::Localization::HasKey(textKey)) return;
    // Schedule takes the text before the title, the reverse of this helper's own parameters.
    LocalNotifications::Schedule(id, Text(textKey), Text(titleKey), delaySeconds);
}

} // namespace

void LocalNotifications::Schedule(int32_t id, const std::string& text, const std::string& title, int32_t delaySeconds) {
    try {
        platform::NotificationService& service = platform::NotificationService::Current();
        if (!Channel()) {
            Channel() =
                platform::NotificationChannel{kChannelId, "Game", " ", platform::NotificationImportance::Default};
            service.RegisterChannel(*Channel());
        }
        platform::LocalNotification notification;
        notification.title = title;
        notification.text = text;
        notification.smallIcon = "notification_small";
        notification.largeIcon = "notification";
        notification.color = {0, 0.86f, 1, 1};
        // The delay becomes a fixed moment here: 90 asked for at 12:00:00 is due at 12:01:30.
        notification.fireTime = platform::WallClock::Now() + std::chrono::seconds(delaySeconds);
        service.Post(notification, id, kChannelId);
    } catch (const std::exception& e) {
        platform::Log::Error(e.what());
    }
}

void LocalNotifications::Cancel(int32_t id) {
    try {
        platform::NotificationService::Current().Cancel(id);
    } catch (const std::exception& e) {
        platform::Log::Error(e.what());
    }
}

void ArmTicketRefillReminder(int32_t secondsUntilRefill) {
    // Returns before Arm and so before its Cancel; 0 changes nothing, while 1 replaces the
    // reminder.
    if (secondsUntilRefill < 1) return;
    Arm(LocalNotifications::kTicketRefillId, kRefillTitleKey, kRefillTextKey, secondsUntilRefill);
}

// Each call replaces the pending reminder and starts the 7 days afresh, so a reader who keeps
// returning keeps pushing it back.
void ArmComeBackReminder() {
    Arm(LocalNotifications::kComeBackId, kComeBackTitleKey, kComeBackTextKey,
        LocalNotifications::kComeBackDelaySeconds);
}

} // namespace narravel::app
