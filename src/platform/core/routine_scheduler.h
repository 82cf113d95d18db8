#pragma once
// RoutineScheduler: runs the routines of one world (see routine.h for the waits). The world drives it:
// BeginFrame at the start of each frame, RunFrameStep after the behaviours' Update, RunEndOfFrameStep after
// the render hook. Routines may have an owner object; a routine whose owner is gone is stopped, and one
// whose owner cannot run routines now (`Object::CanRunRoutines`) is not resumed. A routine waiting for a
// `Wakes` event is resumed only by its RoutineWake, inside that call; the frame steps pass it by.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace narravel::platform {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    // Runs the first step now. Returns the handle (already stale when the routine ended in that step), or
    // a null handle when `routine` is empty.
    RoutineHandle Start(Routine routine, ObjectHandle owner = {});
    void Stop(RoutineHandle handle);
    void StopAll();
    bool IsRunning(RoutineHandle handle) const;
    size_t RunningCount() const { return running_; }

    void BeginFrame(int64_t frame, double gameTime);
    void RunFrameStep();
    void RunEndOfFrameStep();

    // Names this scheduler for holders that may outlive it (a wake, a lifetime's routines).
    std::weak_ptr<RoutineScheduler*> Weak() const { return self_; }
    // The scheduler `weak` names, or null once it is destroyed.
    static RoutineScheduler* Resolve(const std::weak_ptr<RoutineScheduler*>& weak) {
        const auto self = weak.lock();
        return self ? *self : nullptr;
    }

private:
    using Kind = Routine::WaitAwaiter::Kind;
    struct Slot {
        uint32_t generation = 1;
        bool used = false;
        bool stepping = false; // inside resume: destroy after the step
        bool stopRequested = false;
        bool finished = false;
        uint64_t sequence = 0; // start order
        Routine::CoHandle root;
        std::coroutine_handle<> leaf;
        ObjectHandle owner;
        Kind kind = Kind::NextFrame;
        int64_t frame = 0; // NextFrame/Seconds/Until: resume from this frame; EndOfFrame: at this frame
        double wakeTime = 0;
        std::function<bool()> predicate;
        RoutineHandle awaited;
        uint64_t wait = 0; // counts External waits: a wake ends only the one it was made for
    };

    bool Suspend(uint32_t slot, std::coroutine_handle<> leaf, Routine::WaitAwaiter& wait);
    RoutineWake SuspendForWake(uint32_t slot, std::coroutine_handle<> leaf);
    void Wake(RoutineHandle handle, uint64_t wait);
    void SetLeaf(uint32_t slot, std::coroutine_handle<> leaf) { slots_[slot].leaf = leaf; }
    void Finished(uint32_t slot, const Routine::promise_type& root);
    void Step(uint32_t slot);
    bool Ready(const Slot& s, bool endOfFrame) const;
    void Release(uint32_t slot);
    void RunStep(bool endOfFrame);
    void Compact();

    std::deque<Slot> slots_{Slot{}}; // [0] unused: index 0 is the null handle
    std::vector<uint32_t> free_;
    std::vector<RoutineHandle> order_;      // start order; stale entries removed between steps
    std::vector<RoutineHandle> endOfFrame_; // waiting for EndOfFrame
    uint64_t sequence_ = 0;
    bool released_ = false;
    size_t running_ = 0;
    int64_t frame_ = 0;
    double gameTime_ = 0;
    bool inEndOfFrame_ = false;
    int stepDepth_ = 0;
    bool tearingDown_ = false;
    std::shared_ptr<RoutineScheduler*> self_ = std::make_shared<RoutineScheduler*>(this);
    friend class Routine;
    friend class RoutineWake;
    friend struct Routine::WaitAwaiter;
    friend struct Routine::FinalAwaiter;
    friend struct Routine::ChildAwaiter;
};

} // namespace narravel::platform
