#pragma once
// Routines: resumable work on the main thread, written as C++20 coroutines returning `Routine`.
//
//     Routine Fade(AudioSource& s, float t) {
//         while (s.volume < 1) { s.volume += Time().DeltaTime() / t; co_await NextFrame{}; }
//     }
//     RoutineHandle h = behaviour.StartRoutine(Fade(source, 2));   // or world.StartRoutine(...)
//
// - A routine does nothing until started; its first step (up to the first wait) runs inside the start call.
// - Waits: `NextFrame{}` resumes in the routine step of the next frame; `Seconds{t}` once the world's game
//   time (scaled) has advanced by t (at least one frame; 1 microsecond tolerance for summed frame times);
//   `EndOfFrame{}` after this frame's render hook (a wait begun during the end-of-frame step: the next
//   frame's); `Until{pred}` continues at once when pred() holds, else checks it in each routine step;
//   `co_await operation` for an `AsyncOperation` (or any object, or shared_ptr to one, with a
//   `bool IsDone() const`), like Until; `co_await OtherRoutine(...)` runs a nested routine inside this one
//   (its first step at once) and continues when it ends; `co_await handle` waits for a separately started
//   routine to end; `co_await x` for an object that wakes its waiters (`Wakes`, e.g. a `Pending`) continues
//   at once when x is done, else resumes INSIDE the call that completes x (not at a frame step), so that
//   what the completion's caller does next comes after the routine's next step, as with a callback.
// - Resume order within a step: the order the routines were started.
// - Stop(handle) destroys the routine's frame (and nested ones) at once, running the destructors of its
//   locals; a routine that stops itself (or whose owner is destroyed by its own step) is destroyed when that
//   step reaches its next wait. Stale or null handles are ignored.
// - An exception escaping a routine ends it and is logged; a nested routine's exception propagates to the
//   routine awaiting it.
// - GCC 12 destroys a lambda written inside a `co_await` expression twice when the routine suspends there:
//   a lambda that captures more than references and pointers is named first (`auto f = [s] {...};
//   co_await Step(f);`).
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/object.h"

namespace narravel::platform {

struct NextFrame {};
struct EndOfFrame {};
struct Seconds {
    double seconds = 0;
};
struct Until {
    std::function<bool()> predicate;
};

// An operation that completes later (a download, a scene load ...). The producer sets progress and
// calls Complete once; waiters poll IsDone, callbacks registered with OnCompleted run inside Complete (or at
// once when it is already complete).
class AsyncOperation {
public:
    bool IsDone() const { return done_; }
    float Progress() const { return done_ ? 1.0f : progress_; }
    void SetProgress(float progress) { progress_ = progress; }
    void Complete();
    void OnCompleted(std::function<void()> callback);

private:
    bool done_ = false;
    float progress_ = 0;
    std::vector<std::function<void()>> callbacks_;
};

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    constexpr explicit operator bool() const { return index != 0; }
    constexpr bool operator==(const RoutineHandle&) const = default;
};

class RoutineScheduler;

// Ends a routine's wait for an outside event: Wake() resumes the routine inside the call when it still
// waits for that event. A routine that was stopped, has moved on, or whose owner is gone, and a scheduler
// that is gone, make it do nothing; a routine whose owner cannot run routines now resumes in a later step.
class RoutineWake {
public:
    RoutineWake() = default;
    void Wake() const;

private:
    friend class RoutineScheduler;
    std::weak_ptr<RoutineScheduler*> scheduler_;
    RoutineHandle routine_;
    uint64_t wait_ = 0; // which of the routine's waits this ends
};

template <class T>
concept Completable = requires(const T& t) {
    { t.IsDone() } -> std::convertible_to<bool>;
};

// An event a routine waits for without polling: `co_await x` (x copied: a handle to shared state) goes on
// at once when x.IsDone(), else hands x a RoutineWake to call once it is done; it gives x.Get().
template <class T>
concept Wakes = Completable<T> && std::copy_constructible<T> && requires(T& t, const T& c, RoutineWake w) {
    t.WakeWhenDone(std::move(w));
    c.Get();
};

class Routine {
public:
    struct promise_type;
    using CoHandle = std::coroutine_handle<promise_type>;

    // Wait state written by the awaiters into the running routine's slot.
    struct SuspendPoint {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;
    };

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(CoHandle h) noexcept;
        void await_resume() noexcept {}
    };

    struct WaitAwaiter {
        enum class Kind { NextFrame, Seconds, EndOfFrame, Until, Routine, External };
        Kind kind = Kind::NextFrame;
        double seconds = 0;
        std::function<bool()> predicate;
        RoutineHandle routine;
        static WaitAwaiter Make(Kind k, double s = 0, std::function<bool()> p = {}, RoutineHandle r = {}) {
            WaitAwaiter w;
            w.kind = k;
            w.seconds = s;
            w.predicate = std::move(p);
            w.routine = r;
            return w;
        }
        bool await_ready() const { return kind == Kind::Until && predicate(); }
        // False (go on at once) when awaiting a routine that is not running.
        bool await_suspend(CoHandle h);
        void await_resume() const {}
    };

    struct ChildAwaiter {
        CoHandle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(CoHandle parent) noexcept;
        void await_resume() const {
            if (child && child.promise().error) std::rethrow_exception(child.promise().error);
        }
    };

    // Suspends `h` (the routine's innermost frame) until woken: the wake to hand the event.
    static RoutineWake SuspendForWake(CoHandle h);

    template <Wakes T> struct WakeAwaiter {
        T event;
        bool await_ready() const { return static_cast<bool>(event.IsDone()); }
        void await_suspend(CoHandle h) { event.WakeWhenDone(SuspendForWake(h)); }
        std::remove_cvref_t<decltype(std::declval<const T&>().Get())> await_resume() const { return event.Get(); }
    };

    struct promise_type {
        SuspendPoint point;
        CoHandle parent;
        std::exception_ptr error;

        Routine get_return_object() { return Routine(CoHandle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }

        WaitAwaiter await_transform(NextFrame) { return WaitAwaiter::Make(WaitAwaiter::Kind::NextFrame); }
        WaitAwaiter await_transform(EndOfFrame) { return WaitAwaiter::Make(WaitAwaiter::Kind::EndOfFrame); }
        WaitAwaiter await_transform(Seconds s) { return WaitAwaiter::Make(WaitAwaiter::Kind::Seconds, s.seconds); }
        WaitAwaiter await_transform(Until u) {
            if (!u.predicate) u.predicate = [] { return true; };
            return WaitAwaiter::Make(WaitAwaiter::Kind::Until, 0, std::move(u.predicate));
        }
        WaitAwaiter await_transform(RoutineHandle h) { return WaitAwaiter::Make(WaitAwaiter::Kind::Routine, 0, {}, h); }
        template <class T>
        requires Wakes<std::remove_cvref_t<T>> WakeAwaiter<std::remove_cvref_t<T>> await_transform(T&& event) {
            return {std::forward<T>(event)};
        }
        template <Completable T>
        requires(!Wakes<T>) WaitAwaiter await_transform(const T& op) {
            const T* p = &op;
            return WaitAwaiter::Make(WaitAwaiter::Kind::Until, 0, [p] { return static_cast<bool>(p->IsDone()); });
        }
        template <Completable T> WaitAwaiter await_transform(const std::shared_ptr<T>& op) {
            std::shared_ptr<T> keep = op;
            return WaitAwaiter::Make(WaitAwaiter::Kind::Until, 0,
                                     [keep] { return !keep || static_cast<bool>(keep->IsDone()); });
        }
        ChildAwaiter await_transform(Routine& child) { return {child.handle_}; }
        ChildAwaiter await_transform(Routine&& child) { return {child.handle_}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // True while it holds a coroutine that was not handed to a scheduler.
    bool Valid() const { return static_cast<bool>(handle_); }

private:
    explicit Routine(CoHandle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    CoHandle Release() { return std::exchange(handle_, {}); }

    CoHandle handle_;
    friend class RoutineScheduler;
};

} // namespace narravel::platform

#include "platform/core/routine_scheduler.h"
