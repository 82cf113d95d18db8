/*
 * Translates SDL events into calls on the InputState it was given, converting key codes, button
 * numbers and coordinates on the way. SetWindowSize has to run before positions mean anything, and
 * again after each resize, because both the y flip and the touch scaling use the stored size. The
 * first touch in the state's list also moves and presses the pointer, which is why SDL's own
 * touch-made mouse events are swallowed.
 */
#include "platform/input/sdl_input_source.h"

#include <SDL2/SDL.h>

#include "platform/input/input.h"

namespace narravel::platform {
namespace {

KeyCode MapKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_SPACE:
        return KeyCode::Space;
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return KeyCode::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return KeyCode::Return;
    case SDLK_BACKSPACE:
        return KeyCode::Backspace;
    case SDLK_TAB:
        return KeyCode::Tab;
    case SDLK_LEFT:
        return KeyCode::Left;
    case SDLK_RIGHT:
        return KeyCode::Right;
    case SDLK_UP:
        return KeyCode::Up;
    case SDLK_DOWN:
        return KeyCode::Down;
    default:
        return KeyCode::None;
    }
}

int MapButton(uint8_t b) {
    switch (b) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    // InputState drops a button of -1 but still takes the pointer position that came with it.
    default:
        return -1;
    }
}

} // namespace

void SdlInputSource::SetWindowSize(int width, int height) {
    width_ = width;
    height_ = height;
    state_.SetScreenSize(width, height);
}

bool SdlInputSource::Handle(const SDL_Event& e) {
    // Pixel rows run from 0 to height - 1: in a window 600 high, SDL's y 0 becomes 599 and 599
    // becomes 0.
    auto flip = [&](int x, int y) { return Vector2{float(x), float(height_ - 1 - y)}; };
    switch (e.type) {
    case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
        state_.PointerMove(flip(e.motion.x, e.motion.y));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID) return true;
        state_.PointerButton(MapButton(e.button.button), e.type == SDL_MOUSEBUTTONDOWN, flip(e.button.x, e.button.y));
        return true;
    case SDL_MOUSEWHEEL: {
        if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
        // In flipped mode SDL reports the wheel with reversed signs; multiplying by -1 restores
        // the usual direction.
        const float flipped = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
        state_.Scroll({float(e.wheel.x) * flipped, float(e.wheel.y) * flipped});
        return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        Vector2 p{e.tfinger.x * float(width_), (1.0f - e.tfinger.y) * float(height_)};
        TouchPhase phase = e.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : e.type == SDL_FINGERUP ? TouchPhase::Ended
                                                    : TouchPhase::Moved;
        // SDL's finger id has 64 bits; keeping the low 31 makes it a non-negative int.
        int id = int(e.tfinger.fingerId & 0x7FFFFFFF);
        state_.TouchEvent(id, phase, p);
        // The state must have the touch event first: a new finger is then already listed, and an
        // ended one is still listed until BeginFrame, so both the press and the release reach the
        // pointer.
        if (state_.touchCount() > 0 && state_.GetTouch(0).fingerId == id) {
            if (phase == TouchPhase::Moved)
                state_.PointerMove(p);
            else
                state_.PointerButton(0, phase == TouchPhase::Began, p);
        }
        return true;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // After ReleaseAll a key may still be physically down, and its repeats would otherwise
        // count as a fresh press.
        if (e.key.repeat) return true;
        state_.Key(MapKey(e.key.keysym.sym), e.type == SDL_KEYDOWN);
        return true;
    case SDL_TEXTINPUT:
        state_.TextInput(e.text.text);
        return true;
    case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) state_.ReleaseAll();
        return false;
    default:
        return false;
    }
}

} // namespace narravel::platform
