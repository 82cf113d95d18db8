#pragma once
// SdlInputSource: turns SDL events into InputState calls. SDL's window y runs down from the top, ours up
// from the bottom, so y is flipped with the window height. Touch coordinates (0..1) scale to the window.
// Mouse events synthesised from touches are ignored (the touch itself is reported), and touches drive
// the pointer when no mouse is used.
union SDL_Event;

namespace narravel::platform {

class InputState;

class SdlInputSource {
public:
    explicit SdlInputSource(InputState& state) : state_(state) {}
    void SetWindowSize(int width, int height);
    // Returns true when the event was an input event.
    bool Handle(const SDL_Event& event);

private:
    InputState& state_;
    int width_ = 0, height_ = 0;
};

} // namespace narravel::platform
