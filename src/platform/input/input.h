#pragma once
// Input: the pointer, touches and keys of the current frame, in the manner game code asks for them.
//
// Call order per frame: the host calls BeginFrame() (clears "this frame" edges and ends finished
// touches), then feeds the frame's events from a source (SdlInputSource for a window, ScriptedInput for
// tests and headless runs), then game code reads the state. Positions are screen pixels with the origin
// at the bottom-left, y up. The pointer is the mouse, or the first touch where a source gives touches
// only. Button 0 is the primary button. Escape is the platform's "back" key.
//
// The wheel is a per-frame delta (mouseScrollDelta), in wheel steps.
//
// Limits: three pointer buttons, ten touches; events for anything else are ignored.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace narravel::platform {

enum class KeyCode : uint8_t { None, Space, Escape, Return, Backspace, Tab, Left, Right, Up, Down, Count };
enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position;
    Vector2 deltaPosition;
    TouchPhase phase = TouchPhase::Began;
};

class InputState {
public:
    static constexpr int kButtons = 3;
    static constexpr size_t kMaxTouches = 10;

    // Starts a frame: "down/up this frame" flags clear, ended touches leave, the rest become stationary.
    void BeginFrame();

    // Event feed (sources call these).
    void PointerMove(Vector2 position);
    void PointerButton(int button, bool down, Vector2 position);
    void TouchEvent(int fingerId, TouchPhase phase, Vector2 position);
    void Key(KeyCode key, bool down);
    void SetScreenSize(int width, int height);
    // Text typed this frame (UTF-8; the platform's text entry, IME results included).
    void TextInput(std::string_view utf8) { inputString_.append(utf8); }
    // Mouse-wheel movement (x right, y away from the reader = scroll up), summed over the frame.
    void Scroll(Vector2 delta) { scroll_ = scroll_ + delta; }
    // Loses everything held (window focus lost): buttons and keys go up, touches are cancelled.
    void ReleaseAll();

    // Queries.
    bool GetMouseButton(int button) const;
    bool GetMouseButtonDown(int button) const;
    bool GetMouseButtonUp(int button) const;
    Vector2 mousePosition() const { return pointer_; }
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    // How many times the key went down this frame (a fast reader can press the back key several times
    // between two frames; each press is one back action).
    int GetKeyDownCount(KeyCode key) const;
    // Takes up to `max` of this frame's presses of the key that no reader took yet; gives how many it took.
    // Several views reading the same key (the back key) each take the presses they act on, so one press
    // does one thing.
    int TakeKeyDown(KeyCode key, int max = 1);
    // This frame's presses of the key that no reader took yet.
    int KeyDownsLeft(KeyCode key) const;
    int touchCount() const { return int(touches_.size()); }
    // Touch by index (0 .. touchCount-1); a default touch outside the range.
    Touch GetTouch(int index) const;
    int screenWidth() const { return screenWidth_; }
    int screenHeight() const { return screenHeight_; }
    // Any button, key or touch began this frame.
    bool anyKeyDown() const;
    // Text typed this frame, UTF-8 (cleared by BeginFrame).
    const std::string& inputString() const { return inputString_; }
    // Wheel movement this frame (cleared by BeginFrame).
    Vector2 mouseScrollDelta() const { return scroll_; }

private:
    struct Edge {
        bool held = false, down = false, up = false;
        int presses = 0;
        int taken = 0;
    };
    void Press(Edge& e, bool down);

    std::array<Edge, kButtons> buttons_{};
    std::array<Edge, size_t(KeyCode::Count)> keys_{};
    std::vector<Touch> touches_;
    Vector2 pointer_;
    Vector2 scroll_;
    std::string inputString_;
    int screenWidth_ = 0, screenHeight_ = 0;
};

// The process-wide input the host feeds and game code reads.
class Input {
public:
    static InputState& Current();
    static void Reset() { Current() = InputState(); }

    static bool GetMouseButton(int b) { return Current().GetMouseButton(b); }
    static bool GetMouseButtonDown(int b) { return Current().GetMouseButtonDown(b); }
    static bool GetMouseButtonUp(int b) { return Current().GetMouseButtonUp(b); }
    static Vector2 mousePosition() { return Current().mousePosition(); }
    static bool GetKey(KeyCode k) { return Current().GetKey(k); }
    static bool GetKeyDown(KeyCode k) { return Current().GetKeyDown(k); }
    static bool GetKeyUp(KeyCode k) { return Current().GetKeyUp(k); }
    static int GetKeyDownCount(KeyCode k) { return Current().GetKeyDownCount(k); }
    static int TakeKeyDown(KeyCode k, int max = 1) { return Current().TakeKeyDown(k, max); }
    static int KeyDownsLeft(KeyCode k) { return Current().KeyDownsLeft(k); }
    static int touchCount() { return Current().touchCount(); }
    static Touch GetTouch(int i) { return Current().GetTouch(i); }
    static const std::string& inputString() { return Current().inputString(); }
    static Vector2 mouseScrollDelta() { return Current().mouseScrollDelta(); }
};

} // namespace narravel::platform
