#pragma once
// StoryTimeline: the schedule one prepared command list plays on, and the app's own screen animations.
//
// Manual
// - Fill: modules add events (an action at a time) and lerps (an action called with progress 0..1 over a
//   span, optionally eased, easing.h) while the engine prepares a state. Adds always go to the LAST block;
//   `PushBlock` closes it (a tap to continue, a choice) and later adds go to the new block.
// - Play: `Jump(null, false)` fires the first entry (the engine's start event), then `Advance(dt)` every
//   frame. Playback never leaves the current block by itself; it rests at the block end until a `Jump`.
//   `SkipToBlockEnd` plays straight to the end; `SetSpan`/`Seek` restrict and move playback (app animations).
// - Times: callers pass seconds (float); inside, whole milliseconds in int32, converted by
//   `ToMilliseconds` (t x 999.99994 truncated: 1.0 s is 999 ms; NaN 0, +infinity -2147483648, saturating).
//   Content was authored against exactly this rounding, so it must not be "fixed".
// - Jumps replay state: every entry from the start of the replayed blocks up to the target fires again, so
//   actions must set state, not accumulate it. A jump asked for while a jump runs is deferred (the last
//   request wins; one to the running jump's own id is dropped).
// - Exceptions thrown by actions are caught and dropped; the pass goes on with the next entry.
//
// Re-entrancy (actions run inside the pass that fires them and may call back into this timeline):
// - A pass holds its block alive and walks it by index; entries are never removed from a block (only
//   `Clear` drops whole blocks), so no action can free the entry or block being processed.
// - An entry added during a pass to the block being walked fires in that same pass when it sorts after the
//   entry being processed and is due; one that sorts before it waits for a later pass or replay.
// - When an action clears the timeline, or moves playback (a jump that moves, `Seek`, `SetSpan`, a nested
//   `Advance`/`SkipToBlockEnd`), the rest of the pass is abandoned: no further entries of the pass fire,
//   the pass's ordered lerps are not re-applied, and the position the action set stands (the pass does not
//   overwrite `time`). A jump that does not move (same block while playing, unknown id) lets the pass go on.
// - While a jump replays, only `Clear` stops it; other movements made by actions are overridden by the
//   jump's own target. Chained deferred jumps run in a loop, capped so content that jumps in a cycle stops
//   with an error instead of hanging.
// - The timeline must outlive a call into it. When it is owned by a `std::shared_ptr`, every playing
//   operation keeps it alive for its own duration, so an action may drop the owner's last reference.
//
// Not thread-safe: it lives on the main loop thread.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/easing.h"

namespace narravel::player {

class StoryTimeline : public std::enable_shared_from_this<StoryTimeline> {
public:
    using Action = std::function<void(float)>;
    // Entry names; std::nullopt is "no id" (and, for `Jump`, the start).
    using EventId = std::optional<std::string>;
    // Evaluates the condition text of a conditional event when it fires.
    using ConditionEvaluator = std::function<bool(const std::string&)>;
    using Easing = player::Easing;

    struct Event {
        Event(EventId id_, int32_t time_, Action action_) : Event(std::move(id_), time_, std::move(action_), false) {}
        virtual ~Event() = default;
        // Fires when from < time <= to, with the seconds by which the pass has gone past `time`.
        virtual void Process(int32_t from, int32_t to);

        EventId id;
        int32_t time = 0; // ms
        Action action;

    protected:
        Event(EventId id_, int32_t time_, Action action_, bool lerp)
            : id(std::move(id_)), time(time_), action(std::move(action_)), isLerp(lerp) {}
        friend class StoryTimeline;
        bool isLerp = false;
    };

    struct Lerp final : Event {
        Lerp(EventId id_, int32_t start, int32_t end_, float rate_, int32_t order_, Action action_);
        // Fires when [time, end] meets [from, to], with progress rate x (to - time) clamped to [0, 1].
        void Process(int32_t from, int32_t to) override;

        int32_t end = 0;   // ms
        float rate = 0;    // progress per ms
        int32_t order = 0; // 0: once in time order; >= 1: re-applied after each pass, ascending
    };

    struct Block {
        std::vector<std::unique_ptr<Event>> events; // sorted by time, stable for equal times
        int32_t start = 0;
        int32_t end = 0;
    };

    StoryTimeline();
    StoryTimeline(const StoryTimeline&) = delete;
    StoryTimeline& operator=(const StoryTimeline&) = delete;

    static int32_t ToMilliseconds(float seconds);
    static float ToSeconds(int32_t milliseconds) { return static_cast<float>(milliseconds) * 0.001f; }

    // Installs the evaluator of conditional events (the engine installs its condition evaluation); an empty
    // function restores the default, which evaluates over no variables at all.
    static void SetConditionEvaluator(ConditionEvaluator evaluator);

    void Clear();
    void AddEvent(const EventId& id, float time, Action action);
    // The action runs only when `condition` (unless empty) holds at the moment the event fires.
    void AddEvent(const EventId& id, const std::string& condition, float time, Action action);
    void AddLerp(const EventId& id, float start, float duration, Action onLerp, int32_t order);
    void AddLerp(const EventId& id, float start, float duration, int32_t easing, Action onLerp, int32_t order);
    void PushBlock();

    void Advance(float dt);
    bool SkipToBlockEnd();
    void Jump(const EventId& commandId, bool isPlaying);
    bool HasEvent(const EventId& id) const;
    float GetEndTime() const;
    float GetRemainingTime() const;
    void SetSpan(float start, float end, bool loop);
    void Seek(float seconds);

    // Read-only state, for the engine, the app and tests.
    int32_t Time() const { return time_; }
    int CurrentBlock() const { return currentBlock_; }
    size_t BlockCount() const { return blocks_.size(); }
    const Block& GetBlock(size_t index) const { return *blocks_.at(index); }
    float Speed() const { return speed_; }
    bool IsFresh() const { return fresh_; }
    bool IsJumping() const { return jumping_; }
    int32_t SpanEnd() const;

private:
    enum class JumpResult { Done, NotFound, Cleared };

    void Insert(Block& block, std::unique_ptr<Event> entry);
    void ProcessRange(int32_t from, int32_t to);
    bool ProcessEntries(Block& block, int32_t from, int32_t to, const Event* stopAfter);
    void JumpImpl(EventId commandId, bool isPlaying);
    JumpResult RunJump(const EventId& commandId, bool isPlaying);
    JumpResult JumpToStart(bool isPlaying);
    std::shared_ptr<StoryTimeline> KeepAlive() { return weak_from_this().lock(); }

    std::vector<std::shared_ptr<Block>> blocks_;
    int currentBlock_ = 0;
    int32_t time_ = 0;
    float speed_ = 1;
    int32_t spanStart_ = 0;
    int32_t spanLength_ = -1;
    bool loop_ = false;
    bool fresh_ = true;
    bool jumping_ = false;
    EventId pendingJump_;
    std::vector<Lerp*> orderedLerps_; // scratch of one pass
    // Bumped whenever playback is moved or the timeline cleared: a pass that sees it change stops.
    uint64_t moves_ = 0;
    uint64_t clears_ = 0;
};

} // namespace narravel::player
