/*
 * Keeps a time-sorted event list with a cursor, and Apply moves the cursor forward, turning each
 * due event into the matching InputState call. Tap, Press and Wheel each build two events and
 * insert them through Add. Events already fed stay in the list behind the cursor and are not
 * played again.
 */
#include "platform/input/scripted_input.h"

#include <algorithm>

namespace narravel::platform {

void ScriptedInput::Add(const Event& e) {
    // Keep time order; an event added for a time already fed still plays on the next Apply.
    auto pos = std::upper_bound(events_.begin() + long(next_), events_.end(), e.time,
                                [](double t, const Event& x) { return t < x.time; });
    // The position is never before next_, so the fed part of the list stays untouched and the
    // cursor stays valid. Events of equal time keep the order of adding.
    events_.insert(pos, e);
}

void ScriptedInput::AddHeld(Event down, Kind upKind, double hold) {
    Add(down);
    // A negative hold counts as 0, so the release can't come before its press. With 0 both are fed
    // by the same Apply, and the frame shows down and up together.
    down.time += std::max(0.0, hold);
    down.kind = upKind;
    Add(down);
}

void ScriptedInput::Tap(double time, Vector2 position, double hold) {
    Event down;
    down.time = time;
    down.kind = Kind::ButtonDown;
    down.position = position;
    AddHeld(down, Kind::ButtonUp, hold);
}

void ScriptedInput::Press(double time, KeyCode key, double hold) {
    Event down;
    down.time = time;
    down.kind = Kind::KeyDown;
    down.key = key;
    AddHeld(down, Kind::KeyUp, hold);
}

void ScriptedInput::Wheel(double time, Vector2 position, Vector2 delta) {
    Event move;
    move.time = time;
    move.position = position;
    // The kind is still the default Move here; added first, it plays before the wheel event of the
    // same time.
    Add(move);
    Event wheel = move;
    wheel.kind = Kind::Wheel;
    wheel.position = delta;
    Add(wheel);
}

void ScriptedInput::Apply(InputState& state, double now) {
    while (next_ < events_.size() && events_[next_].time <= now) {
        const Event& e = events_[next_++];
        switch (e.kind) {
        case Kind::Move:
            state.PointerMove(e.position);
            break;
        case Kind::ButtonDown:
            state.PointerButton(e.button, true, e.position);
            break;
        case Kind::ButtonUp:
            state.PointerButton(e.button, false, e.position);
            break;
        case Kind::Touch:
            state.TouchEvent(e.button, e.phase, e.position);
            break;
        case Kind::KeyDown:
            state.Key(e.key, true);
            break;
        case Kind::KeyUp:
            state.Key(e.key, false);
            break;
        case Kind::Wheel:
            state.Scroll(e.position);
            break;
        }
    }
}

} // namespace narravel::platform
