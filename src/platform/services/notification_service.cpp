/*
 * Holds the installed notification service in one static and implements the in-memory service that
 * fills in when none is installed. RegisterChannel, Post and Cancel test `refuse` before they
 * change anything, so a refused call leaves channels, notifications and counters as they were.
 */
#include "platform/services/notification_service.h"

#include <algorithm>
#include <ctime>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/statics.h"

namespace narravel::platform {
namespace {

std::shared_ptr<NotificationService>& Installed() {
    static std::shared_ptr<NotificationService> service;
    return service;
}

const bool kJoined = Statics::Join("platform.notification_service", [] { Installed().reset(); });

std::string FormatUtc(std::chrono::system_clock::time_point t) {
    const std::time_t seconds = std::chrono::system_clock::to_time_t(t);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    // A four-digit year gives 23 characters, so the text and its terminator take 24 of the 32
    // bytes.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &tm);
    return text;
}

} // namespace

NotificationService& NotificationService::Current() {
    if (!Installed()) Installed() = std::make_shared<MemoryNotificationService>();
    return *Installed();
}

void NotificationService::Install(std::shared_ptr<NotificationService> service) { Installed() = std::move(service); }

void MemoryNotificationService::RegisterChannel(const NotificationChannel& channel) {
    if (refuse) throw std::runtime_error("notification service refused the channel");
    // An earlier channel of the same id goes first: ids stay unique, and the new entry moves to
    // the end.
    std::erase_if(channels_, [&](const NotificationChannel& c) { return c.id == channel.id; });
    channels_.push_back(channel);
    Log::Info("Notifications: channel \"" + channel.id + "\" (" + channel.name + ")");
}

void MemoryNotificationService::Post(const LocalNotification& notification, int32_t id, const std::string& channelId) {
    if (refuse) throw std::runtime_error("notification service refused the notification");
    ++posts;
    // Overwrites in place: posting id 7 twice leaves one entry, while `posts` reads 2.
    notifications_[id] = Posted{notification, channelId};
    Log::Info("Notifications: " + std::to_string(id) + " \"" + notification.title + "\" due " +
              FormatUtc(notification.fireTime));
}

void MemoryNotificationService::Cancel(int32_t id) {
    if (refuse) throw std::runtime_error("notification service refused the cancellation");
    // Counts unknown ids too; only the log line needs an erased entry.
    ++cancels;
    if (notifications_.erase(id) > 0) Log::Info("Notifications: " + std::to_string(id) + " cancelled");
}

// The pointer survives changes to other ids, since map nodes do not move; cancelling this id ends
// it.
const MemoryNotificationService::Posted* MemoryNotificationService::Find(int32_t id) const {
    auto it = notifications_.find(id);
    return it == notifications_.end() ? nullptr : &it->second;
}

} // namespace narravel::platform
