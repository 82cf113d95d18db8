/*
 * Passes the engine's start, update, enable and pause notifications on to plain callbacks,
 * skipping empty ones. The hook's constructor builds the entity that carries the forwarder and
 * keeps a reference to it. Destroying the hook does not remove the entity, so whatever the
 * callbacks capture must live as long as the entity does.
 */
#include "app/app_lifecycle_hook.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace narravel::app {

void LifecycleForwarder::Start() {
    if (onStart) onStart();
}

void LifecycleForwarder::Update() {
    if (onUpdate) onUpdate();
}

void LifecycleForwarder::OnEnable() {
    if (onEnabledChanged) onEnabledChanged(true);
}

void LifecycleForwarder::OnDisable() {
    if (onEnabledChanged) onEnabledChanged(false);
}

void LifecycleForwarder::OnPause(bool paused) {
    if (onPause) onPause(paused);
}

AppLifecycleHook::AppLifecycleHook(std::function<void()> onStart, std::function<void()> onUpdate,
                                   std::function<void(bool enabled)> onEnabledChanged,
                                   std::function<void(bool paused)> onPause) {
    // Without a world the callbacks are dropped and entity() stays null.
    platform::World* world = platform::World::Current();
    if (!world) {
        platform::Log::Error("AppLifecycleHook: no world to live in");
        return;
    }
    // Inactive while the callbacks go in, so the first enable notification already finds them.
    platform::Entity* e = world->CreateEntity("");
    e->SetActive(false);
    auto* forwarder = e->AddComponent<LifecycleForwarder>();
    forwarder->onStart = std::move(onStart);
    forwarder->onUpdate = std::move(onUpdate);
    forwarder->onEnabledChanged = std::move(onEnabledChanged);
    forwarder->onPause = std::move(onPause);
    // entity_ is set afterwards, so a callback run from within this call still sees entity() as
    // null.
    e->SetActive(true);
    entity_ = platform::Ref<platform::Entity>(e);
}

} // namespace narravel::app
