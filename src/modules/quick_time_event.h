#pragma once
// Quick-time events: what the QTE module feeds every frame with the frame time and whether the reader
// tapped, until the event reports that it has finished.
#include <cstdint>

namespace narravel::player {

class QuickTimeEvent {
public:
    virtual ~QuickTimeEvent() = default;
    virtual void Advance(float dt, bool pressed) = 0;
    virtual bool IsFinished() const = 0;
    virtual bool IsSucceeded() const = 0;
};

// Tap `required` times before `remaining` runs out. It always runs for its whole time: the result is
// known when the time is up (a tap in the last frame counts).
class CountEvent final : public QuickTimeEvent {
public:
    CountEvent(int32_t required_, float time) : required(required_), remaining(time) {}
    void Advance(float dt, bool pressed) override {
        if (pressed) ++presses;
        remaining -= dt;
    }
    bool IsFinished() const override { return remaining <= 0; }
    bool IsSucceeded() const override { return presses >= required; }

    int32_t required = 0;
    float remaining = 0;
    int32_t presses = 0;
};

// A rhythm event has no play of its own yet (nothing of it is shown or scored): it passes as a success at
// its first frame, so the story goes on to its success target instead of waiting for ever.
class RythmEvent final : public QuickTimeEvent {
public:
    void Advance(float, bool) override { advanced_ = true; }
    bool IsFinished() const override { return advanced_; }
    bool IsSucceeded() const override { return true; }

private:
    bool advanced_ = false;
};

} // namespace narravel::player
