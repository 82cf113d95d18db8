#pragma once
// Pending<T, E>: a result that arrives later (a server reply, a dialog's answer), completed exactly once
// with a value (Succeed) or an error (Fail). It is a handle: copies share one result, so the producer keeps
// one to complete and the waiter another. A routine waits for it with `co_await`, which gives the
// Result<T, E>:
//
//     Routine Load(GameServer& server) {
//         Pending<Texts, Failure> texts = ...;          // a callback of the operation completes it
//         Result<Texts, Failure> r = co_await texts;
//         if (!r) ...
//     }
//
// The waiting routine resumes INSIDE the completing call (not at the next frame), so the order of events
// is the same as with a callback: what the producer does after completing comes after the routine's next
// step. Awaiting a Pending that is already complete goes on at once. A routine stopped (or whose owner was
// destroyed) before the completion is never resumed by it; the completion is then only stored.
//
// Completing twice is a programmer error (a check; where checks are compiled away, the second completion
// is ignored). Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/core/check.h"
#include "platform/core/result.h"
#include "platform/core/routine.h"

namespace narravel::platform {

template <class T = void, class E = std::monostate> class Pending {
public:
    using ResultType = Result<T, E>;
    using ValueType = typename ResultType::ValueType;

    Pending() : state_(std::make_shared<State>()) {}

    void Succeed() requires std::is_void_v<T> { Complete(ResultType::Success()); }
    void Succeed(ValueType value) requires(!std::is_void_v<T>) { Complete(ResultType::Success(std::move(value))); }
    void Fail(E error) { Complete(ResultType::Failure(std::move(error))); }

    void Complete(ResultType result) {
        // A woken routine may drop every other handle of this result.
        const std::shared_ptr<State> state = state_;
        NARRAVEL_CHECK(!state->result, "a pending result completed twice");
        if (state->result) return;
        state->result.emplace(std::move(result));
        const std::vector<RoutineWake> waiters = std::exchange(state->waiters, {});
        for (const RoutineWake& wake : waiters)
            wake.Wake();
    }

    bool IsDone() const { return state_->result.has_value(); }
    // The result; only once done.
    const ResultType& Get() const {
        NARRAVEL_CHECK(IsDone(), "the result of a pending result not yet completed");
        return state_->result.value();
    }

    // For the routine awaiting it (see `Wakes` in routine.h).
    void WakeWhenDone(RoutineWake wake) {
        if (IsDone())
            wake.Wake();
        else
            state_->waiters.push_back(std::move(wake));
    }

private:
    struct State {
        std::optional<ResultType> result;
        std::vector<RoutineWake> waiters;
    };
    std::shared_ptr<State> state_;
};

// A pending result completed by the action `start` is handed (a callback step, a dialog's close).
inline Pending<> Completion(const std::function<void(std::function<void()>)>& start) {
    Pending<> done;
    start([done]() mutable { done.Succeed(); });
    return done;
}

} // namespace narravel::platform
