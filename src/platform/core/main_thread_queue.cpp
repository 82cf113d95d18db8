/*
 * Collects tasks under a mutex and runs them in batches, which Drain takes out whole before
 * calling the first task.
 */
#include "platform/core/main_thread_queue.h"

#include <exception>
#include <string>

#include "platform/core/log.h"

namespace narravel::platform {

void MainThreadQueue::Post(Task task) {
    // Calling an empty function would throw in Drain, so it is dropped here.
    if (!task) return;
    std::lock_guard lock(mutex_);
    tasks_.push_back(std::move(task));
}

size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return tasks_.size();
}

void MainThreadQueue::Drain() {
    std::vector<Task> tasks;
    {
        std::lock_guard lock(mutex_);
        // The lock covers only the swap: a task may itself call Post, which would deadlock if the
        // mutex were still held.
        tasks.swap(tasks_);
    }
    for (Task& task : tasks) {
        try {
            task();
        } catch (const std::exception& e) {
            Log::Error(std::string("Exception in a main-thread task: ") + e.what());
        } catch (...) {
            Log::Error("Exception in a main-thread task: unknown exception");
        }
    }
}

} // namespace narravel::platform
