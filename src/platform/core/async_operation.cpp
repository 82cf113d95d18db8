/*
 * Completes an operation once, running its waiting callbacks in order and later ones at once.
 */
#include "platform/core/routine.h"

namespace narravel::platform {

void AsyncOperation::Complete() {
    if (done_) return;
    done_ = true;
    progress_ = 1;
    std::vector<std::function<void()>> callbacks;
    // The loop runs over a local list, so it stays valid even if a callback destroys this
    // operation.
    callbacks.swap(callbacks_);
    for (auto& callback : callbacks)
        callback();
}

void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (done_)
        callback();
    else
        callbacks_.push_back(std::move(callback));
}

} // namespace narravel::platform
