#pragma once
// AppLifecycleHook: gives a plain object (the application controller) the engine's per-frame, enable and
// pause callbacks. It makes an entity with an empty name in the current world carrying a
// `LifecycleForwarder`; the entity lives until the world (or whoever holds it) destroys it — the app never
// does. Any callback may be empty.
#include <functional>
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"

namespace narravel::app {

class LifecycleForwarder : public platform::Behaviour {
public:
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void(bool enabled)> onEnabledChanged;
    std::function<void(bool paused)> onPause;

protected:
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnPause(bool paused) override;
};

class AppLifecycleHook {
public:
    AppLifecycleHook(std::function<void()> onStart, std::function<void()> onUpdate,
                     std::function<void(bool enabled)> onEnabledChanged, std::function<void(bool paused)> onPause);

    // Null once the world destroyed it (or when no world existed).
    platform::Entity* entity() const { return entity_.Get(); }

private:
    platform::Ref<platform::Entity> entity_;
};

} // namespace narravel::app
