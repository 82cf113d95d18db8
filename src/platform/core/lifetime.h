#pragma once
// Lifetime: the one way an object makes the callbacks it hands out harmless once it is gone. Keep it as a
// member (the last one, so that it ends before the others are destroyed) and wrap each callback that may
// run after the owner:
//
//     loader.Load(path, lifetime_.Guard([this](TextureRef t) { Store(t); }));
//
// A guarded callback does nothing after the lifetime ended (the owner's destructor, or End). Renew ends
// every callback handed out so far and starts a new lifetime, for "a load still under way stores nothing".
// Code that must test before going on (a step that may destroy its owner) keeps a Watch and asks Alive().
//
// Routines started through the lifetime (Start) last as long as it: End, Renew and the destructor stop
// them, so that a routine's `this` never outlives its owner. A lifetime that outlives the world its
// routines ran in stops nothing there (the world stopped them).
//
// Main thread only.
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/routine.h"

namespace narravel::platform {

class Lifetime {
public:
    // Answers whether the lifetime it was taken from still lasts. Copyable, cheap.
    class Watch {
    public:
        Watch() = default;
        bool Alive() const {
            auto alive = alive_.lock();
            return alive && *alive;
        }
        explicit operator bool() const { return Alive(); }

    private:
        friend class Lifetime;
        explicit Watch(std::weak_ptr<bool> alive) : alive_(std::move(alive)) {}
        std::weak_ptr<bool> alive_;
    };

    Lifetime() = default;
    Lifetime(const Lifetime&) = delete;
    Lifetime& operator=(const Lifetime&) = delete;
    ~Lifetime() { End(); }

    // Starts `routine` on the current world's routines (its first step runs inside the call). Null when
    // the lifetime has ended, or when there is no world (logged).
    RoutineHandle Start(Routine routine);
    // The same on a given scheduler.
    RoutineHandle Start(RoutineScheduler& scheduler, Routine routine);

    Watch Watcher() const { return Watch(alive_); }
    bool Ended() const { return !*alive_; }

    // `f` wrapped so that it runs only while this lifetime lasts. The result returns nothing.
    template <class F> auto Guard(F f) const {
        return [watch = Watcher(), f = std::move(f)](auto&&... args) mutable {
            if (watch.Alive()) f(std::forward<decltype(args)>(args)...);
        };
    }

    // Ends every guard, watch and routine handed out so far; the lifetime goes on for new ones.
    void Renew() {
        End();
        alive_ = std::make_shared<bool>(true);
    }

    // Ends every guard and watch and stops every routine, for good (the destructor does it too).
    void End() {
        *alive_ = false;
        StopRoutines();
    }

private:
    struct Started {
        std::weak_ptr<RoutineScheduler*> scheduler;
        RoutineHandle routine;
    };
    void StopRoutines();

    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<Started> routines_;
};

} // namespace narravel::platform
