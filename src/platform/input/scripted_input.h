#pragma once
// ScriptedInput: replays input at given frame-clock times (tests, headless runs). Events whose time has
// come are fed to the state in time order, then in the order they were added, when Apply(now) is called
// each frame after InputState::BeginFrame.
#include <vector>

#include "platform/input/input.h"

namespace narravel::platform {

class ScriptedInput {
public:
    enum class Kind { Move, ButtonDown, ButtonUp, Touch, KeyDown, KeyUp, Wheel };
    struct Event {
        double time = 0;
        Kind kind = Kind::Move;
        Vector2 position; // the wheel's delta for Wheel
        int button = 0;   // button, or finger id for touches
        TouchPhase phase = TouchPhase::Began;
        KeyCode key = KeyCode::None;
    };

    void Add(const Event& e);
    // A press and, `hold` seconds later, the release of the primary button at `position`.
    void Tap(double time, Vector2 position, double hold = 0);
    void Press(double time, KeyCode key, double hold = 0);
    // A wheel movement at `position` (the pointer moves there first).
    void Wheel(double time, Vector2 position, Vector2 delta);

    // Feeds every event with time <= now that has not been fed yet.
    void Apply(InputState& state, double now);
    bool Finished() const { return next_ >= events_.size(); }

private:
    // `down`, then the same event of kind `upKind` `hold` seconds later.
    void AddHeld(Event down, Kind upKind, double hold);

    std::vector<Event> events_; // sorted by time, stable
    size_t next_ = 0;
};

} // namespace narravel::platform
