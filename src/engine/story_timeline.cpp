#include "engine/story_timeline.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/numeric.h"
#include "engine/variable_store.h"
#include "platform/core/log.h"

namespace narravel::player {
namespace {

// The single-precision number just below 1000: content timing depends on 1.0 s being 999 ms.
constexpr float kMillisecondsPerSecond = 999.99994f;

// Content that jumps in a cycle (A's replay asks for B, B's for A) would otherwise never stop.
constexpr int kMaxChainedJumps = 1000;

float Seconds(int64_t milliseconds) { return static_cast<float>(milliseconds) * 0.001f; }

// Clamp in the order content relies on: below the minimum wins over above the maximum.
int32_t ClampTime(int32_t value, int32_t min, int32_t max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

StoryTimeline::ConditionEvaluator& Evaluator() {
    static StoryTimeline::ConditionEvaluator evaluator;
    return evaluator;
}

bool EvaluateCondition(const std::string& condition) {
    if (Evaluator()) return Evaluator()(condition);
    static const VariableStore kNoVariables;
    return kNoVariables.Compare(condition);
}

// Index of `entry` in `block` at or after `from`: entries only ever get inserted, so it can only have moved
// towards the end.
size_t IndexOf(const StoryTimeline::Block& block, const StoryTimeline::Event* entry, size_t from) {
    for (size_t i = from; i < block.events.size(); ++i)
        if (block.events[i].get() == entry) return i;
    return block.events.size();
}

} // namespace

void StoryTimeline::Event::Process(int32_t from, int32_t to) {
    if (!(from < time && time <= to) || !action) return;
    try {
        action(Seconds(int64_t{to} - time));
    } catch (...) {
        // A failing action must not stop the story; the pass goes on with the next entry.
    }
}

StoryTimeline::Lerp::Lerp(EventId id_, int32_t start, int32_t end_, float rate_, int32_t order_, Action action_)
    : Event(std::move(id_), start, std::move(action_), true), end(end_), rate(rate_), order(order_) {}

void StoryTimeline::Lerp::Process(int32_t from, int32_t to) {
    if (!(time <= to && from <= end) || !action) return;
    float progress = rate * static_cast<float>(int64_t{to} - time);
    progress = progress >= 1.0f ? 1.0f : (progress > 0.0f ? progress : 0.0f); // NaN -> 0
    try {
        action(progress);
    } catch (...) {
    }
}

StoryTimeline::StoryTimeline() {
    blocks_.push_back(std::make_shared<Block>());
    Clear();
}

int32_t StoryTimeline::ToMilliseconds(float seconds) {
    float product = seconds * kMillisecondsPerSecond; // single precision on purpose
    return TruncateToInt32(static_cast<double>(product));
}

void StoryTimeline::SetConditionEvaluator(ConditionEvaluator evaluator) { Evaluator() = std::move(evaluator); }

void StoryTimeline::Clear() {
    speed_ = 1;
    time_ = 0;
    spanStart_ = 0;
    spanLength_ = -1;
    loop_ = false;
    fresh_ = true;
    jumping_ = false;
    pendingJump_.reset();
    // A pass running further up the call chain keeps its own block alive; the rest are released here.
    blocks_.clear();
    blocks_.push_back(std::make_shared<Block>());
    currentBlock_ = 0;
    ++moves_;
    ++clears_;
}

int32_t StoryTimeline::SpanEnd() const {
    if (spanLength_ < 0) return blocks_[static_cast<size_t>(currentBlock_)]->end;
    return SaturatingAdd(spanStart_, spanLength_);
}

void StoryTimeline::Insert(Block& block, std::unique_ptr<Event> entry) {
    int32_t t = entry->time;
    auto at = std::upper_bound(block.events.begin(), block.events.end(), t,
                               [](int32_t value, const std::unique_ptr<Event>& e) { return value < e->time; });
    block.events.insert(at, std::move(entry));
}

void StoryTimeline::AddEvent(const EventId& id, float time, Action action) {
    Block& block = *blocks_.back();
    int32_t t = ToMilliseconds(time);
    if (t < block.start) return; // before the open block (or +infinity): dropped, as content expects
    block.end = std::max(block.end, t);
    Insert(block, std::make_unique<Event>(id, t, std::move(action)));
}

void StoryTimeline::AddEvent(const EventId& id, const std::string& condition, float time, Action action) {
    if (condition.empty()) {
        AddEvent(id, time, std::move(action));
        return;
    }
    AddEvent(id, time, [condition, action = std::move(action)](float late) {
        if (EvaluateCondition(condition) && action) action(late);
    });
}

void StoryTimeline::AddLerp(const EventId& id, float start, float duration, Action onLerp, int32_t order) {
    int32_t d = ToMilliseconds(duration);
    if (d < 1) {
        // Too short to animate: set the target value at once.
        AddEvent(id, start, [onLerp = std::move(onLerp)](float) {
            if (onLerp) onLerp(1.0f);
        });
        return;
    }
    Block& block = *blocks_.back();
    int32_t s = ToMilliseconds(start);
    int32_t e = SaturatingAdd(s, d);
    block.end = std::max(block.end, e);
    // Unlike events, a lerp starting before the block is kept: its end still lies in the block.
    Insert(block, std::make_unique<Lerp>(id, s, e, 0.001f / duration, order, std::move(onLerp)));
}

void StoryTimeline::AddLerp(const EventId& id, float start, float duration, int32_t easing, Action onLerp,
                            int32_t order) {
    if (IsShapingEasing(easing) && onLerp) {
        onLerp = [easing, inner = std::move(onLerp)](float p) { inner(Ease(easing, p)); };
    }
    AddLerp(id, start, duration, std::move(onLerp), order);
}

void StoryTimeline::PushBlock() {
    auto block = std::make_shared<Block>();
    block->start = blocks_.back()->end;
    block->end = block->start;
    blocks_.push_back(std::move(block));
}

void StoryTimeline::ProcessRange(int32_t from, int32_t to) {
    std::shared_ptr<Block> block = blocks_[static_cast<size_t>(currentBlock_)];
    const uint64_t moves = moves_;
    std::vector<Lerp*> ordered;
    ordered.swap(orderedLerps_); // reuses the scratch capacity; a nested pass gets a list of its own
    bool interrupted = false;

    for (size_t i = 0; i < block->events.size(); ++i) {
        Event* entry = block->events[i].get();
        const size_t count = block->events.size();
        entry->Process(from, to);
        if (moves_ != moves) {
            interrupted = true;
            break;
        }
        if (block->events.size() != count) i = IndexOf(*block, entry, i);
        if (entry->isLerp && static_cast<Lerp*>(entry)->order >= 1) ordered.push_back(static_cast<Lerp*>(entry));
    }

    if (!interrupted && !ordered.empty()) {
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Lerp* a, const Lerp* b) { return a->order < b->order; });
        for (Lerp* lerp : ordered) {
            lerp->Process(to, to);
            if (moves_ != moves) {
                interrupted = true;
                break;
            }
        }
    }

    ordered.clear();
    if (orderedLerps_.capacity() < ordered.capacity()) orderedLerps_.swap(ordered);
    if (interrupted) return; // the action's own movement (or the clear) stands
    time_ = to;
    ++moves_;
}

void StoryTimeline::Advance(float dt) {
    auto keep = KeepAlive();
    int32_t delta = ToMilliseconds(speed_ * dt);
    int32_t t = SaturatingAdd(time_, delta);
    int32_t end = SpanEnd();

    if (fresh_) {
        fresh_ = false;
        ProcessRange(-1, ClampTime(t, spanStart_, end));
        return;
    }
    if (t <= end) {
        ProcessRange(time_, t);
        return;
    }
    if (loop_) {
        int64_t length = int64_t{end} - spanStart_;
        if (length >= 1) {
            // The remainder takes the dividend's sign, as with negative speeds.
            int64_t position = spanStart_ + (int64_t{t} - spanStart_) % length;
            ProcessRange(-1, SaturateToInt32(position));
        } else if (time_ != spanStart_) {
            ProcessRange(-1, spanStart_);
        }
        return;
    }
    if (time_ < end) ProcessRange(time_, end);
}

bool StoryTimeline::SkipToBlockEnd() {
    auto keep = KeepAlive();
    int32_t end = SpanEnd();
    int32_t before = time_;
    if (fresh_) {
        fresh_ = false;
        ProcessRange(-1, end);
    } else if (end != before) {
        ProcessRange(before, end);
    }
    return before < time_;
}

void StoryTimeline::Jump(const EventId& commandId, bool isPlaying) {
    auto keep = KeepAlive();
    JumpImpl(commandId, isPlaying);
}

void StoryTimeline::JumpImpl(EventId commandId, bool isPlaying) {
    if (jumping_) {
        // A jump is running further up the call chain: run this one after it (the last request wins).
        pendingJump_ = std::move(commandId);
        return;
    }
    for (int chained = 0;; ++chained) {
        if (chained == kMaxChainedJumps) {
            platform::Log::Error("Unable to finish jump: more than " + std::to_string(kMaxChainedJumps) +
                                 " chained jumps; the content jumps in a cycle");
            jumping_ = false;
            pendingJump_.reset();
            return;
        }
        jumping_ = true;
        pendingJump_.reset();
        JumpResult result;
        try {
            result = RunJump(commandId, isPlaying);
        } catch (...) {
            jumping_ = false;
            pendingJump_.reset();
            return;
        }
        if (result == JumpResult::Cleared) return; // `Clear` already reset the jump state
        jumping_ = false;
        if (result == JumpResult::NotFound) return;
        // A deferred jump to the id that just ran is dropped; only the last request is kept.
        if (!pendingJump_ || pendingJump_ == commandId) return;
        commandId = std::move(pendingJump_);
        pendingJump_.reset();
    }
}

bool StoryTimeline::ProcessEntries(Block& block, int32_t from, int32_t to, const Event* stopAfter) {
    const uint64_t clears = clears_;
    for (size_t i = 0; i < block.events.size(); ++i) {
        Event* entry = block.events[i].get();
        const size_t count = block.events.size();
        entry->Process(from, to);
        if (clears_ != clears) return false;
        if (entry == stopAfter) break;
        if (block.events.size() != count) i = IndexOf(block, entry, i);
    }
    return true;
}

StoryTimeline::JumpResult StoryTimeline::JumpToStart(bool isPlaying) {
    // Position and `fresh` stay: the next `Advance` of a prepared timeline still fires time 0 entries.
    currentBlock_ = 0;
    ++moves_;
    std::shared_ptr<Block> block = blocks_[0];
    if (isPlaying) return ProcessEntries(*block, -1, 0, nullptr) ? JumpResult::Done : JumpResult::Cleared;
    if (block->events.empty()) return JumpResult::Done;
    const uint64_t clears = clears_;
    block->events.front()->Process(-1, 0);
    return clears_ == clears ? JumpResult::Done : JumpResult::Cleared;
}

StoryTimeline::JumpResult StoryTimeline::RunJump(const EventId& commandId, bool isPlaying) {
    if (!commandId) return JumpToStart(isPlaying);

    size_t target = blocks_.size();
    const Event* targetEntry = nullptr;
    for (size_t k = 0; k < blocks_.size() && !targetEntry; ++k) {
        for (const auto& entry : blocks_[k]->events) {
            if (entry->id == commandId) {
                target = k;
                targetEntry = entry.get();
                break;
            }
        }
    }
    if (!targetEntry) return JumpResult::NotFound;
    const int32_t b = targetEntry->time;
    const int c = static_cast<int>(target);
    if (currentBlock_ == c && isPlaying) return JumpResult::Done; // already playing that block

    const uint64_t clears = clears_;
    size_t first;
    if (currentBlock_ < c) {
        // Forward: finish the current block, then replay the blocks after it up to the target.
        int32_t end = SpanEnd();
        if (fresh_) {
            fresh_ = false;
            ProcessRange(-1, end);
        } else if (time_ < end) {
            ProcessRange(time_, end);
        }
        if (clears_ != clears) return JumpResult::Cleared;
        first = static_cast<size_t>(currentBlock_) + 1;
    } else {
        // Back, or into the current block while not playing: replay everything from the first block.
        currentBlock_ = 0;
        ++moves_;
        first = 0;
    }
    for (size_t k = first; k <= target && k < blocks_.size(); ++k) {
        std::shared_ptr<Block> block = blocks_[k];
        const Event* stopAfter = (k == target && !isPlaying) ? targetEntry : nullptr;
        if (!ProcessEntries(*block, SaturatingSub(block->start, 1), b, stopAfter)) return JumpResult::Cleared;
    }
    time_ = b;
    currentBlock_ = std::min(c, static_cast<int>(blocks_.size()) - 1);
    ++moves_;
    return JumpResult::Done;
}

bool StoryTimeline::HasEvent(const EventId& id) const {
    for (const auto& block : blocks_)
        for (const auto& entry : block->events)
            if (entry->id == id) return true;
    return false;
}

float StoryTimeline::GetEndTime() const { return Seconds(SpanEnd()); }

float StoryTimeline::GetRemainingTime() const {
    float position = time_ < 1 ? 0.0f : Seconds(time_);
    return std::fabs(Seconds(SpanEnd()) - position);
}

void StoryTimeline::SetSpan(float start, float end, bool loop) {
    auto keep = KeepAlive();
    spanStart_ = ToMilliseconds(start);
    spanLength_ = std::max(0, ToMilliseconds(end - start));
    loop_ = loop;
    Seek(ToSeconds(time_));
}

void StoryTimeline::Seek(float seconds) {
    auto keep = KeepAlive();
    int32_t p = ClampTime(ToMilliseconds(seconds), spanStart_, SpanEnd());
    time_ = p;
    ++moves_;
    ProcessRange(-1, p);
}

} // namespace narravel::player
