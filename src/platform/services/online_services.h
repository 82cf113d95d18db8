#pragma once
// OnlineServices: the platform's online-services core, reduced to its state and its asynchronous
// initialisation. InitializeAsync may throw when the initialisation cannot start; the task it hands back
// is done once the core is up or has failed (then `error` holds what it threw). The desktop core comes up
// at once. Install one with Install; Current() is never null.
#include <exception>
#include <functional>
#include <memory>

namespace narravel::platform {

enum class OnlineServicesState { Uninitialized, Initializing, Initialized };

class OnlineServicesTask {
public:
    bool IsDone() const { return done_; }
    std::exception_ptr error() const { return error_; }
    void Complete(std::exception_ptr error = nullptr) {
        done_ = true;
        error_ = std::move(error);
    }

private:
    bool done_ = false;
    std::exception_ptr error_;
};

class OnlineServices {
public:
    virtual ~OnlineServices() = default;
    virtual OnlineServicesState State() = 0;
    virtual std::shared_ptr<OnlineServicesTask> InitializeAsync() = 0;

    static OnlineServices& Current();
    // Null restores the desktop core.
    static void Install(std::shared_ptr<OnlineServices> services);
};

// Scriptable core (the desktop one is this as it comes). InitializeAsync counts the calls, throws when
// `throwOnInitialize`, else starts `Initializing` and, when `completeAtOnce`, finishes at once: Initialized,
// or back to Uninitialized with `failure` as the task's error when one is set. Finish() completes a
// pending task the same way.
class ScriptedOnlineServices : public OnlineServices {
public:
    OnlineServicesState state = OnlineServicesState::Uninitialized;
    bool throwOnInitialize = false;
    bool completeAtOnce = true;
    std::exception_ptr failure;
    int initializations = 0;
    std::shared_ptr<OnlineServicesTask> pending;

    OnlineServicesState State() override { return state; }
    std::shared_ptr<OnlineServicesTask> InitializeAsync() override;
    void Finish();
};

} // namespace narravel::platform
