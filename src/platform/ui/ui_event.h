#pragma once
// UIEvent: a widget's callback list with two tiers, as views need them.
//
// - Persistent listeners are part of the view: set up when the view is built, each bound to a target
//   object (a behaviour of the view) and called with it. They are copied when the view is cloned, with
//   targets inside the cloned subtree remapped to their copies, and `RemoveAllListeners` keeps them.
// - Runtime listeners are added by code (`AddListener`); `RemoveAllListeners` clears them and a clone
//   starts without them.
// Invoke calls the persistent listeners (skipping those whose target is gone), then the runtime ones, in
// the order they were added, over a snapshot of the lists, so a listener may add or remove listeners.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace narravel::platform {

template <class... Args> class UIEvent {
public:
    using Callback = std::function<void(Args...)>;
    using ListenerId = uint64_t;

    UIEvent() = default;
    UIEvent(const UIEvent& other) : persistent_(other.persistent_) {}
    UIEvent& operator=(const UIEvent& other) {
        persistent_ = other.persistent_;
        runtime_.clear();
        return *this;
    }

    ListenerId AddListener(Callback callback) {
        if (!callback) return 0;
        runtime_.push_back({++nextId_, std::move(callback)});
        return nextId_;
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(runtime_, [id](const Runtime& r) { return r.id == id; });
    }
    // Clears the runtime listeners only.
    void RemoveAllListeners() { runtime_.clear(); }

    // A listener of the view, called with its target while the target exists.
    template <class T> void AddPersistentListener(T* target, std::function<void(T&, Args...)> call) {
        if (!target || !call) return;
        persistent_.push_back({target->GetHandle(), [call = std::move(call)](Object* o, Args... args) {
                                   if (auto* t = dynamic_cast<T*>(o)) call(*t, args...);
                               }});
    }
    void RemoveAllPersistentListeners() { persistent_.clear(); }

    size_t PersistentListenerCount() const { return persistent_.size(); }
    size_t RuntimeListenerCount() const { return runtime_.size(); }

    void Invoke(Args... args) {
        auto persistent = persistent_;
        auto runtime = runtime_;
        for (const Persistent& p : persistent)
            if (Object* target = Object::Resolve(p.target)) p.call(target, args...);
        for (const Runtime& r : runtime)
            r.call(args...);
    }

    // For the owning component's RemapReferences after a clone.
    void RemapReferences(const CloneMap& map) {
        for (Persistent& p : persistent_) {
            Object* mapped = map.Map(Object::Resolve(p.target));
            p.target = mapped ? mapped->GetHandle() : ObjectHandle{};
        }
    }

private:
    struct Persistent {
        ObjectHandle target;
        std::function<void(Object*, Args...)> call;
    };
    struct Runtime {
        ListenerId id = 0;
        Callback call;
    };
    std::vector<Persistent> persistent_;
    std::vector<Runtime> runtime_;
    ListenerId nextId_ = 0;
};

} // namespace narravel::platform
