#pragma once
// NotificationService: the phone's local-notification service, reduced to what the app does with it:
// register a channel, post a notification with an explicit id on a channel (the same id replaces the
// earlier one), cancel one by id (pending or shown). The desktop service keeps what was posted and logs
// it; a service may throw to refuse a call. Install one with Install; Current() is never null.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace narravel::platform {

enum class NotificationImportance { Default, Low, High };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

struct NotificationColor {
    float r = 0, g = 0, b = 0, a = 1;
};

struct LocalNotification {
    std::string title;
    std::string text;
    std::string smallIcon;
    std::string largeIcon;
    NotificationColor color;
    std::chrono::system_clock::time_point fireTime;
};

class NotificationService {
public:
    virtual ~NotificationService() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    virtual void Post(const LocalNotification& notification, int32_t id, const std::string& channelId) = 0;
    virtual void Cancel(int32_t id) = 0;

    static NotificationService& Current();
    // Null restores the desktop service.
    static void Install(std::shared_ptr<NotificationService> service);
};

// Keeps the channels and the notifications not cancelled, by id, and logs each call; also the scriptable
// service of tests (`refuse` makes every call throw).
class MemoryNotificationService : public NotificationService {
public:
    struct Posted {
        LocalNotification notification;
        std::string channelId;
    };

    void RegisterChannel(const NotificationChannel& channel) override;
    void Post(const LocalNotification& notification, int32_t id, const std::string& channelId) override;
    void Cancel(int32_t id) override;

    const std::vector<NotificationChannel>& channels() const { return channels_; }
    const std::map<int32_t, Posted>& notifications() const { return notifications_; }
    const Posted* Find(int32_t id) const;
    int posts = 0;
    int cancels = 0;
    bool refuse = false;

private:
    std::vector<NotificationChannel> channels_;
    std::map<int32_t, Posted> notifications_;
};

} // namespace narravel::platform
