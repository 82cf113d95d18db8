#pragma once
// MainThreadQueue: work posted from any thread to run on the main thread. The world drains it once per
// frame (step 3 in world.h), in posting order; tasks posted while draining run in the next frame.
#include <functional>
#include <mutex>
#include <vector>

namespace narravel::platform {

class MainThreadQueue {
public:
    using Task = std::function<void()>;
    // Thread-safe.
    void Post(Task task);
    size_t Pending() const;
    // Runs what was posted before the call; exceptions are logged and do not stop the rest. Main thread.
    void Drain();

private:
    mutable std::mutex mutex_;
    std::vector<Task> tasks_;
};

} // namespace narravel::platform
