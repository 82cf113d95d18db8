/*
 * Holds the installed bridge and a queue of render-thread callbacks. Issue appends a callback with
 * its id under the queue's mutex, and RunPending later calls them in the order they were issued.
 */
#include "platform/media/java_video_bridge.h"

#include <mutex>
#include <utility>
#include <vector>

namespace narravel::platform {
namespace {

std::shared_ptr<JavaVideoBridge>& Installed() {
    static std::shared_ptr<JavaVideoBridge> bridge;
    return bridge;
}

struct EventQueue {
    std::mutex mutex;
    std::vector<std::pair<RenderThreadEvents::Callback, int32_t>> events;
};

EventQueue& Events() {
    static EventQueue& q = *new EventQueue(); // used until the process ends
    return q;
}

} // namespace

JavaVideoBridge* JavaVideoBridge::Current() { return Installed().get(); }
void JavaVideoBridge::SetCurrent(std::shared_ptr<JavaVideoBridge> bridge) { Installed() = std::move(bridge); }

void RenderThreadEvents::Issue(Callback callback, int32_t eventId) {
    if (!callback) return;
    std::lock_guard lock(Events().mutex);
    Events().events.emplace_back(callback, eventId);
}

void RenderThreadEvents::RunPending() {
    std::vector<std::pair<Callback, int32_t>> run;
    {
        std::lock_guard lock(Events().mutex);
        // Swapping the list out lets the callbacks run without the mutex, so one that calls Issue
        // doesn't deadlock; what it adds waits for the next RunPending.
        run.swap(Events().events);
    }
    for (auto& [callback, id] : run)
        callback(id);
}

size_t RenderThreadEvents::PendingCount() {
    std::lock_guard lock(Events().mutex);
    return Events().events.size();
}

} // namespace narravel::platform
