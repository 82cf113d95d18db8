#pragma once
// LocalNotifications: the reader's reminders through the platform's local-notification service: the
// tickets have refilled (10001), and a week has passed since the last login (10002). The channel
// ("default") is registered on the first Schedule of the run and counts as registered from then on, even
// when the service refused it. Service failures are logged as errors and otherwise ignored.
#include <cstdint>
#include <string>

namespace narravel::app {

class LocalNotifications {
public:
    static constexpr int32_t kTicketRefillId = 10001;
    static constexpr int32_t kComeBackId = 10002;
    static constexpr int32_t kComeBackDelaySeconds = 604800; // 7 days

    // Posts (or replaces) the notification `id`, due `delaySeconds` from now on the device's clock.
    static void Schedule(int32_t id, const std::string& text, const std::string& title, int32_t delaySeconds);
    // Cancels the notification `id`, pending or shown.
    static void Cancel(int32_t id);
};

// The application controller's arming of the two reminders; the texts come from the localisation table.
// Tickets refilled: nothing at all when `secondsUntilRefill` < 1 (an earlier reminder stays); else the old
// one is cancelled and, when both keys exist, a new one is due then.
void ArmTicketRefillReminder(int32_t secondsUntilRefill);
// Come back: the old one is cancelled and, when both keys exist, a new one is due in 7 days.
void ArmComeBackReminder();

} // namespace narravel::app
