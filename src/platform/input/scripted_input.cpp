#include "platform/input/scripted_input.h"

#include <algorithm>

namespace narravel::platform {

void ScriptedInput::Add(const Event& e) {
    // Keep time order; an event added for a time already fed still plays on the next Apply.
    auto pos = std::upper_bound(events_.begin() + long(next_), events_.end(), e.time,
                                [](double t, const Event& x) { return t < x.time; });
    events_.insert(pos, e);
}

void ScriptedInput::Tap(double time, Vector2 position, double hold) {
    Event down;
    down.time = time;
    down.kind = Kind::ButtonDown;
    down.position = position;
    Add(down);
    Event up = down;
    up.time = time + std::max(0.0, hold);
    up.kind = Kind::ButtonUp;
    Add(up);
}

void ScriptedInput::Press(double time, KeyCode key, double hold) {
    Event down;
    down.time = time;
    down.kind = Kind::KeyDown;
    down.key = key;
    Add(down);
    Event up = down;
    up.time = time + std::max(0.0, hold);
    up.kind = Kind::KeyUp;
    Add(up);
}

void ScriptedInput::Apply(InputState& state, double now) {
    while (next_ < events_.size() && events_[next_].time <= now) {
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::Move: state.PointerMove(e.position); break;
        case Kind::ButtonDown: state.PointerButton(e.button, true, e.position); break;
        case Kind::ButtonUp: state.PointerButton(e.button, false, e.position); break;
        case Kind::Touch: state.TouchEvent(e.button, e.phase, e.position); break;
        case Kind::KeyDown: state.Key(e.key, true); break;
        case Kind::KeyUp: state.Key(e.key, false); break;
        }
    }
}

} // namespace narravel::platform
