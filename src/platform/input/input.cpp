/*
 * Turns a stream of pointer, key and touch events into state that game code polls once per frame.
 * The event methods set held flags and latch down and up edges, which stay set until BeginFrame
 * clears them, so a press and release between two frames still shows both. Buttons and keys share
 * Press for this, while a touch carries its state in its phase. All callers of Input work on the
 * one instance in Current, which the reset joined to Statics replaces with a fresh state.
 */
#include "platform/input/input.h"
#include "platform/core/statics.h"

#include <algorithm>

namespace narravel::platform {

namespace {
const bool kInputStatics = Statics::Join("platform.input", [] { Input::Reset(); });
} // namespace

InputState& Input::Current() {
    static InputState state;
    return state;
}

void InputState::BeginFrame() {
    inputString_.clear();
    scroll_ = {};
    for (auto& b : buttons_)
        b.down = b.up = false;
    for (auto& k : keys_) {
        k.down = k.up = false;
        k.presses = 0;
        k.taken = 0;
    }
    // Ended and cancelled touches stay listed until here, so readers get to see the final phase
    // during the frame it arrived in.
    touches_.erase(
        std::remove_if(touches_.begin(), touches_.end(),
                       [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; }),
        touches_.end());
    for (auto& t : touches_) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
}

// Edges come from changes of held, so a repeated down while held adds no press. Down, up, down
// within one frame leaves down, up and held all true and presses at 2.
void InputState::Press(Edge& e, bool down) {
    if (down && !e.held) {
        e.down = true;
        if (e.presses < 1000) ++e.presses;
    }
    if (!down && e.held) e.up = true;
    e.held = down;
}

void InputState::PointerMove(Vector2 position) { pointer_ = position; }

void InputState::PointerButton(int button, bool down, Vector2 position) {
    pointer_ = position;
    if (button < 0 || button >= kButtons) return;
    Press(buttons_[size_t(button)], down);
}

void InputState::TouchEvent(int fingerId, TouchPhase phase, Vector2 position) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    if (it == touches_.end()) {
        // A finger enters the list only with Began, so moves and ends of an unknown finger are
        // dropped, as is an eleventh touch.
        if (phase != TouchPhase::Began || touches_.size() >= kMaxTouches) return;
        touches_.push_back({fingerId, position, {}, TouchPhase::Began});
        return;
    }
    // The delta adds up over the frame: moves from x 10 to 14 and on to 17 give 7, not 3.
    it->deltaPosition = it->deltaPosition + (position - it->position);
    it->position = position;
    // A touch that began this frame keeps Began until the next frame, unless it already ended.
    if (phase == TouchPhase::Moved && it->phase == TouchPhase::Began) return;
    it->phase = phase;
}

void InputState::Key(KeyCode key, bool down) {
    if (key == KeyCode::None || key >= KeyCode::Count) return;
    Press(keys_[size_t(key)], down);
}

void InputState::SetScreenSize(int width, int height) {
    screenWidth_ = std::max(0, width);
    screenHeight_ = std::max(0, height);
}

void InputState::ReleaseAll() {
    // Going through Press gives held buttons and keys an up edge this frame; those not held get
    // none.
    for (auto& b : buttons_)
        Press(b, false);
    for (auto& k : keys_)
        Press(k, false);
    for (auto& t : touches_)
        t.phase = TouchPhase::Canceled;
}

bool InputState::GetMouseButton(int b) const { return b >= 0 && b < kButtons && buttons_[size_t(b)].held; }
bool InputState::GetMouseButtonDown(int b) const { return b >= 0 && b < kButtons && buttons_[size_t(b)].down; }
bool InputState::GetMouseButtonUp(int b) const { return b >= 0 && b < kButtons && buttons_[size_t(b)].up; }
bool InputState::GetKey(KeyCode k) const { return k < KeyCode::Count && keys_[size_t(k)].held; }
bool InputState::GetKeyDown(KeyCode k) const { return k < KeyCode::Count && keys_[size_t(k)].down; }
bool InputState::GetKeyUp(KeyCode k) const { return k < KeyCode::Count && keys_[size_t(k)].up; }
int InputState::GetKeyDownCount(KeyCode k) const { return k < KeyCode::Count ? keys_[size_t(k)].presses : 0; }

int InputState::KeyDownsLeft(KeyCode k) const {
    return k < KeyCode::Count ? keys_[size_t(k)].presses - keys_[size_t(k)].taken : 0;
}

int InputState::TakeKeyDown(KeyCode k, int max) {
    if (k >= KeyCode::Count || max < 1) return 0;
    Edge& e = keys_[size_t(k)];
    // With 3 presses of which 1 is taken, a request for 5 gives 2; taken never passes presses.
    const int took = std::min(max, e.presses - e.taken);
    e.taken += took;
    return took;
}

Touch InputState::GetTouch(int index) const {
    if (index < 0 || size_t(index) >= touches_.size()) return {};
    return touches_[size_t(index)];
}

bool InputState::anyKeyDown() const {
    for (auto& b : buttons_)
        if (b.down) return true;
    for (auto& k : keys_)
        if (k.down) return true;
    for (auto& t : touches_)
        if (t.phase == TouchPhase::Began) return true;
    return false;
}

} // namespace narravel::platform
