/*
 * Runs coroutines in numbered slots. Start puts a routine in a slot and steps it at once; at each
 * wait an awaiter records in the slot what it waits for and which nested frame to resume.
 * RunFrameStep and RunEndOfFrameStep then resume the routines whose wait is over, while Wake
 * resumes one directly from an outside event. BeginFrame must set the frame and game time before
 * the steps of that frame, since waits are compared with them. Handles carry a generation, so one
 * kept after its routine ended matches nothing.
 */
#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"

namespace narravel::platform {
namespace {

// Frame times are sums of float-ish deltas; a wait of 0.3 s at 0.1 s per frame must end on the third frame.
constexpr double kSecondsTolerance = 1e-6;

void LogRoutineException(std::exception_ptr error) {
    try {
        // The type behind an exception_ptr can be examined only by rethrowing it.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        Log::Error(std::string("Exception in routine: ") + e.what());
    } catch (...) {
        Log::Error("Exception in routine: unknown exception");
    }
}

} // namespace

// --- awaiters (declared in routine.h) ---

bool Routine::WaitAwaiter::await_suspend(CoHandle h) {
    SuspendPoint& pt = h.promise().point;
    return pt.scheduler->Suspend(pt.slot, h, *this);
}

// The child inherits the parent's scheduler and slot and becomes the slot's leaf, so later steps
// resume the innermost frame directly. Returning its handle runs its first step now, without going
// back to the scheduler.
std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(CoHandle parent) noexcept {
    promise_type& p = child.promise();
    p.point = parent.promise().point;
    p.parent = parent;
    p.point.scheduler->SetLeaf(p.point.slot, child);
    return child;
}

RoutineWake Routine::SuspendForWake(CoHandle h) {
    SuspendPoint& pt = h.promise().point;
    return pt.scheduler->SuspendForWake(pt.slot, h);
}

void RoutineWake::Wake() const {
    if (RoutineScheduler* scheduler = RoutineScheduler::Resolve(scheduler_)) scheduler->Wake(routine_, wait_);
}

// A nested routine hands control straight back to its parent, whose await_resume rethrows any
// stored error. A root has no parent: it is marked finished, and the no-op handle returns control
// to Step.
std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(CoHandle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        p.point.scheduler->SetLeaf(p.point.slot, p.parent);
        return p.parent;
    }
    p.point.scheduler->Finished(p.point.slot, p);
    return std::noop_coroutine();
}

// --- scheduler ---

RoutineScheduler::~RoutineScheduler() {
    // A frame destroyed here may complete an event another routine awaits: nothing resumes any more.
    tearingDown_ = true;
    StopAll();
    *self_ = nullptr;
}

RoutineHandle RoutineScheduler::Start(Routine routine, ObjectHandle owner) {
    if (!routine.Valid()) return {};
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.used = true;
    s.stepping = s.stopRequested = s.finished = false;
    s.root = routine.Release();
    s.leaf = s.root;
    s.owner = owner;
    s.sequence = ++sequence_;
    s.root.promise().point = {this, index};
    RoutineHandle handle{index, s.generation};
    ++running_;
    // Trims stale handles when many routines start and end between steps: with 3 running, from 71
    // entries on. Inside a step RunStep is walking order_ by index, so it must not shrink.
    if (stepDepth_ == 0 && order_.size() > 2 * running_ + 64) Compact();
    order_.push_back(handle);
    // The routine may end within this first step, in which case the returned handle is already
    // stale.
    Step(index);
    return handle;
}

void RoutineScheduler::Step(uint32_t index) {
    slots_[index].stepping = true;
    slots_[index].leaf.resume();
    Slot& s = slots_[index]; // deque: references stay valid while slots are added
    s.stepping = false;
    // A frame cannot be destroyed while it executes, so a routine that finished or stopped itself
    // is released here, after resume has returned.
    if (s.finished || s.stopRequested) Release(index);
}

bool RoutineScheduler::Suspend(uint32_t index, std::coroutine_handle<> leaf, Routine::WaitAwaiter& wait) {
    // Returning false makes the awaiting routine go on without suspending.
    if (wait.kind == Kind::Routine && !IsRunning(wait.routine)) return false;
    Slot& s = slots_[index];
    s.leaf = leaf;
    s.kind = wait.kind;
    // The earliest frame for the next check, so even Seconds{0} waits one frame.
    s.frame = frame_ + 1;
    switch (wait.kind) {
    case Kind::Seconds:
        s.wakeTime = gameTime_ + wait.seconds;
        break;
    case Kind::EndOfFrame:
        // In frame 7, a wait begun before the end-of-frame step is due in frame 7; one begun
        // during that step is due in frame 8.
        s.frame = inEndOfFrame_ ? frame_ + 1 : frame_;
        endOfFrame_.push_back({index, s.generation});
        break;
    case Kind::Until:
        s.predicate = std::move(wait.predicate);
        break;
    case Kind::Routine:
        s.awaited = wait.routine;
        break;
    case Kind::NextFrame:
    case Kind::External:
        break;
    }
    return true;
}

RoutineWake RoutineScheduler::SuspendForWake(uint32_t index, std::coroutine_handle<> leaf) {
    Slot& s = slots_[index];
    s.leaf = leaf;
    s.kind = Kind::External;
    RoutineWake wake;
    wake.scheduler_ = self_;
    wake.routine_ = {index, s.generation};
    // Numbers this wait. If the routine moves on to wait 2, a late wake carrying 1 is ignored.
    wake.wait_ = ++s.wait;
    return wake;
}

void RoutineScheduler::Wake(RoutineHandle handle, uint64_t wait) {
    if (tearingDown_ || !IsRunning(handle)) return; // stopped, ended, or its slot reused
    Slot& s = slots_[handle.index];
    if (s.kind != Kind::External || s.wait != wait) return; // it waits for something else now
    // From the next routine step on (this frame's when it is still to come), as a NextFrame wait would.
    auto resumeInStep = [&] {
        s.kind = Kind::NextFrame;
        s.frame = frame_;
    };
    if (s.owner) {
        const Object* owner = Object::Resolve(s.owner);
        if (!owner) {
            Release(handle.index);
            return;
        }
        if (!owner->CanRunRoutines()) {
            resumeInStep();
            return;
        }
    }
    if (s.stepping) { // woken from inside its own step (the event completed while it suspended)
        resumeInStep();
        return;
    }
    // Wake can be called from within RunStep; the raised depth puts off compaction until the
    // outermost step is over.
    ++stepDepth_;
    Step(handle.index);
    --stepDepth_;
    if (stepDepth_ == 0 && released_) Compact();
}

// Only marks the slot, because the frame is still on its way out of resume; Step releases it.
void RoutineScheduler::Finished(uint32_t index, const Routine::promise_type& root) {
    slots_[index].finished = true;
    if (root.error) LogRoutineException(root.error);
}

void RoutineScheduler::Release(uint32_t index) {
    Slot& s = slots_[index];
    Routine::CoHandle root = s.root;
    s.used = false;
    s.root = {};
    s.leaf = {};
    s.predicate = {};
    s.owner = {};
    // Makes existing handles to this slot stale: {5, 1} no longer matches once slot 5 is at
    // generation 2. Zero is skipped on wrap-around.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
    --running_;
    released_ = true;
    // Last: destroying the frame runs the routine's destructors, which may start or stop routines.
    if (root) root.destroy();
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) return;
    Slot& s = slots_[handle.index];
    // A routine in the middle of its step keeps running up to its next wait, yet IsRunning reports
    // false from here on.
    if (s.stepping)
        s.stopRequested = true;
    else
        Release(handle.index);
}

void RoutineScheduler::StopAll() {
    for (uint32_t i = 1; i < slots_.size(); ++i)
        if (slots_[i].used) Stop({i, slots_[i].generation});
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    if (h.index == 0 || h.index >= slots_.size()) return false;
    const Slot& s = slots_[h.index];
    return s.used && s.generation == h.generation && !s.stopRequested && !s.finished;
}

void RoutineScheduler::BeginFrame(int64_t frame, double gameTime) {
    frame_ = frame;
    gameTime_ = gameTime;
}

// The two steps divide the waits between them: the end-of-frame step takes EndOfFrame waits, the
// frame step the others. External waits are not polled; they end through Wake.
bool RoutineScheduler::Ready(const Slot& s, bool endOfFrame) const {
    if (endOfFrame) return s.kind == Kind::EndOfFrame && frame_ >= s.frame;
    if (s.kind == Kind::EndOfFrame || frame_ < s.frame) return false;
    switch (s.kind) {
    case Kind::Seconds:
        return gameTime_ + kSecondsTolerance >= s.wakeTime;
    case Kind::Until:
        return s.predicate();
    case Kind::Routine:
        return !IsRunning(s.awaited);
    case Kind::External:
        return false;
    default:
        return true;
    }
}

void RoutineScheduler::RunFrameStep() { RunStep(false); }

void RoutineScheduler::RunEndOfFrameStep() {
    inEndOfFrame_ = true;
    RunStep(true);
    inEndOfFrame_ = false;
}

void RoutineScheduler::RunStep(bool endOfFrame) {
    ++stepDepth_;
    std::vector<RoutineHandle> list;
    if (endOfFrame) {
        // Swapped out so that waits begun during this step collect in a fresh queue for the next
        // one.
        list.swap(endOfFrame_);
        // Stale handles go before the sort, which looks up sequence by slot and would read a
        // reused slot's number. The sort turns suspension order into start order.
        std::erase_if(list, [&](RoutineHandle h) { return !IsRunning(h); });
        std::sort(list.begin(), list.end(), [&](RoutineHandle a, RoutineHandle b) {
            return slots_[a.index].sequence < slots_[b.index].sequence;
        });
    }
    const std::vector<RoutineHandle>& walk = endOfFrame ? list : order_;
    // Routines started during the walk are appended to order_ and have already had their first
    // step, so the count is fixed beforehand. Indexing stays valid if the vector reallocates.
    const size_t count = walk.size();
    for (size_t i = 0; i < count; ++i) {
        RoutineHandle h = walk[i];
        if (!IsRunning(h)) continue;
        Slot& s = slots_[h.index];
        if (s.stepping) continue; // a routine cannot resume itself from inside its own step
        if (s.owner) {
            const Object* owner = Object::Resolve(s.owner);
            if (!owner) {
                Release(h.index);
                continue;
            }
            if (!owner->CanRunRoutines()) {
                if (endOfFrame && s.kind == Kind::EndOfFrame) endOfFrame_.push_back(h); // keep waiting
                // The routine is paused, not stopped. Its wakeTime stays put, so a Seconds wait
                // can run out meanwhile.
                continue;
            }
        }
        bool ready;
        // An Until predicate is caller code and may throw; that ends its own routine and the walk
        // continues.
        try {
            ready = Ready(s, endOfFrame);
        } catch (...) {
            LogRoutineException(std::current_exception());
            Release(h.index);
            continue;
        }
        if (ready)
            Step(h.index);
        else if (endOfFrame)
            endOfFrame_.push_back(h);
    }
    --stepDepth_;
    if (stepDepth_ == 0 && released_) Compact();
}

// Drops handles of released routines. erase_if keeps the rest in place relative to each other,
// which preserves the start order that RunStep relies on.
void RoutineScheduler::Compact() {
    std::erase_if(order_, [&](RoutineHandle h) {
        const Slot& s = slots_[h.index];
        return !s.used || s.generation != h.generation;
    });
    released_ = false;
}

} // namespace narravel::platform
