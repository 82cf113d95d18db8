// Frame edges of buttons, keys and touches, the SDL translation (y flipped) and scripted input.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_input.h"
#include "platform/input/sdl_input_source.h"

namespace narravel::test {
namespace {

using namespace platform;

// BeginFrame clears the down and up edges but keeps the held state, so a press reads as Down in
// its own frame and as held until the release arrives.
TEST(InputState, ButtonEdgesLastOneFrameAndHeldLastsUntilRelease) {
    InputState in;
    in.BeginFrame();
    in.PointerButton(0, true, {5, 6});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    EXPECT_FALSE(in.GetMouseButtonUp(0));
    EXPECT_EQ(in.mousePosition(), (Vector2{5, 6}));
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButton(0));
    in.PointerButton(0, false, {7, 8});
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    in.BeginFrame();
    EXPECT_FALSE(in.GetMouseButtonUp(0));
}

// Both edges are kept until the next BeginFrame, even though the button is no longer held. Code
// that polls only the held state would miss such a tap.
TEST(InputState, TapWithinOneFrameReportsBothDownAndUp) {
    InputState in;
    in.BeginFrame();
    in.PointerButton(0, true, {1, 1});
    in.PointerButton(0, false, {1, 1});
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    EXPECT_FALSE(in.GetMouseButton(0));
    EXPECT_TRUE(in.anyKeyDown());
}

// The second down in each round finds the key already held and adds nothing, so ten rounds count
// as 10 presses, not 20.
TEST(InputState, KeyPressesAreCountedPerFrame) {
    InputState in;
    in.BeginFrame();
    for (int i = 0; i < 10; ++i) {
        in.Key(KeyCode::Escape, true);
        in.Key(KeyCode::Escape, true); // a repeat while held is not a press
        in.Key(KeyCode::Escape, false);
    }
    EXPECT_EQ(in.GetKeyDownCount(KeyCode::Escape), 10);
    EXPECT_EQ(in.GetKeyDownCount(KeyCode::Space), 0);
    EXPECT_EQ(in.GetKeyDownCount(KeyCode::Count), 0);
    in.BeginFrame();
    EXPECT_EQ(in.GetKeyDownCount(KeyCode::Escape), 0);
}

// Events for unknown buttons or keys change no button or key state, and queries with such an index
// answer false.
TEST(InputState, OutOfRangeButtonsAndKeysAreIgnored) {
    InputState in;
    in.PointerButton(7, true, {3, 4});
    in.PointerButton(-1, true, {3, 4});
    in.Key(KeyCode::None, true);
    in.Key(KeyCode(200), true);
    EXPECT_FALSE(in.GetMouseButton(7));
    EXPECT_FALSE(in.GetMouseButton(-1));
    EXPECT_FALSE(in.anyKeyDown());
    EXPECT_EQ(in.mousePosition(), (Vector2{3, 4})); // the position still counts
}

// GetTouch takes a position in the list, not a finger id: finger 4 is read at index 0. An ended
// touch stays readable for the rest of its frame and is dropped by the next BeginFrame.
TEST(InputState, TouchPhasesFollowTheFrames) {
    InputState in;
    in.BeginFrame();
    in.TouchEvent(4, TouchPhase::Began, {10, 10});
    in.TouchEvent(4, TouchPhase::Moved, {12, 10}); // same frame: still Began
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(in.GetTouch(0).position, (Vector2{12, 10}));
    in.BeginFrame();
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Stationary);
    in.TouchEvent(4, TouchPhase::Moved, {15, 11});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Moved);
    // Measured from {12, 10}, where the previous frame left the finger: 15 - 12 = 3 and 11 - 10 =
    // 1.
    EXPECT_EQ(in.GetTouch(0).deltaPosition, (Vector2{3, 1}));
    in.TouchEvent(9, TouchPhase::Moved, {0, 0}); // never began: ignored
    EXPECT_EQ(in.touchCount(), 1);
    in.BeginFrame();
    in.TouchEvent(4, TouchPhase::Ended, {15, 11});
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Ended);
    in.BeginFrame();
    EXPECT_EQ(in.touchCount(), 0);
    EXPECT_EQ(in.GetTouch(3).fingerId, 0); // outside the range: a default touch
}

// Fifteen fingers go down but only kMaxTouches are kept.
TEST(InputState, TouchesAreCappedAndFocusLossReleasesEverything) {
    InputState in;
    for (int i = 0; i < 15; ++i)
        in.TouchEvent(i, TouchPhase::Began, {});
    EXPECT_EQ(in.touchCount(), int(InputState::kMaxTouches));
    in.Key(KeyCode::Space, true);
    in.PointerButton(1, true, {});
    // Ends the frame of the presses first, so the releases below come in a later frame than the
    // downs.
    in.BeginFrame();
    // Held keys and buttons get an ordinary up edge, while touches become Canceled, so a handler
    // can tell them from a finger that was lifted.
    in.ReleaseAll();
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space));
    EXPECT_TRUE(in.GetMouseButtonUp(1));
    EXPECT_EQ(in.GetTouch(0).phase, TouchPhase::Canceled);
}

// A left-button event in SDL's window coordinates, where y counts down from the top. `which` names
// the mouse; SDL_TOUCH_MOUSEID there marks an event SDL made from a touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

TEST(SdlInputSource, FlipsYSoTheOriginIsBottomLeft) {
    InputState in;
    SdlInputSource src(in);
    src.SetWindowSize(100, 50);
    EXPECT_EQ(in.screenWidth(), 100);
    EXPECT_EQ(in.screenHeight(), 50);
    EXPECT_TRUE(src.Handle(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 0)));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    // Rows are whole pixels, so the flip is 50 - 1 - 0 = 49.
    EXPECT_EQ(in.mousePosition(), (Vector2{10, 49})); // the top row of the window
    // Mouse events SDL synthesises from touches are not counted twice.
    src.Handle(MouseButton(SDL_MOUSEBUTTONUP, 10, 0, SDL_TOUCH_MOUSEID));
    // Still held, because the release above carried the touch id and was passed over.
    EXPECT_TRUE(in.GetMouseButton(0));
}

// Both steps are due at 0.1, so one Apply delivers them together and the frame's total is 1 + 2 =
// 3.
TEST(InputState, WheelStepsAddUpWithinAFrameAndClearAtTheNext) {
    InputState in;
    ScriptedInput script;
    script.Wheel(0.1, {20, 30}, {0, 1});
    script.Wheel(0.1, {20, 30}, {0, 2});
    in.BeginFrame();
    script.Apply(in, 0.1);
    EXPECT_EQ(in.mouseScrollDelta(), (Vector2{0, 3}));
    EXPECT_EQ(in.mousePosition(), (Vector2{20, 30})) << "the pointer is where the wheel turned";
    in.BeginFrame();
    EXPECT_EQ(in.mouseScrollDelta(), (Vector2{0, 0}));
}

// A flipped wheel reports the opposite sign, so its 1 counts as -1. With no BeginFrame between the
// events the total is 2 - 1 = 1.
TEST(SdlInputSource, TheWheelIsReadAsStepsAndAFlippedWheelIsTurnedBack) {
    InputState in;
    SdlInputSource src(in);
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = 2;
    EXPECT_TRUE(src.Handle(e));
    e.wheel.y = 1;
    e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
    EXPECT_TRUE(src.Handle(e));
    EXPECT_EQ(in.mouseScrollDelta(), (Vector2{0, 1}));
}

// The repeat arrives after BeginFrame has cleared the first edge, so a Down seen then could only
// come from the repeat itself.
TEST(SdlInputSource, EscapeIsBackAndKeyRepeatsAreNotNewPresses) {
    InputState in;
    SdlInputSource src(in);
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLK_ESCAPE;
    src.Handle(e);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Escape));
    in.BeginFrame();
    e.key.repeat = 1;
    src.Handle(e);
    EXPECT_FALSE(in.GetKeyDown(KeyCode::Escape));
    EXPECT_TRUE(in.GetKey(KeyCode::Escape));
}

TEST(SdlInputSource, FingerDrivesTouchesAndThePointer) {
    InputState in;
    SdlInputSource src(in);
    src.SetWindowSize(200, 100);
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.25f;
    src.Handle(e);
    ASSERT_EQ(in.touchCount(), 1);
    // SDL gives finger positions as fractions of the window from its top left: x is 0.25 * 200 =
    // 50, and y is 100 - 0.25 * 100 = 75. Unlike the mouse case, no pixel is subtracted.
    EXPECT_EQ(in.GetTouch(0).position, (Vector2{50, 75}));
    EXPECT_TRUE(in.GetMouseButtonDown(0));
}

// Events play by time, not by the order they were added: the tap at 0.2 comes before the key
// queued ahead of it for 0.5.
TEST(ScriptedInput, EventsPlayWhenTheirTimeComes) {
    InputState in;
    ScriptedInput script;
    script.Press(0.5, KeyCode::Space);
    script.Tap(0.2, {4, 5}, 0.1);
    in.BeginFrame();
    script.Apply(in, 0.1);
    EXPECT_FALSE(in.anyKeyDown());
    in.BeginFrame();
    script.Apply(in, 0.2);
    EXPECT_TRUE(in.GetMouseButtonDown(0));
    EXPECT_EQ(in.mousePosition(), (Vector2{4, 5}));
    in.BeginFrame();
    // The tap's release is due at 0.2 + 0.1, which in doubles lands slightly above 0.3; the small
    // extra makes sure it is reached.
    script.Apply(in, 0.3 + 1e-9);
    EXPECT_TRUE(in.GetMouseButtonUp(0));
    in.BeginFrame();
    // Jumps well past 0.5: an event whose time fell between two calls is played late, not dropped.
    script.Apply(in, 1.0);
    EXPECT_TRUE(in.GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(in.GetKeyUp(KeyCode::Space)); // zero hold: pressed and released in one frame
    EXPECT_TRUE(script.Finished());
}

} // namespace
} // namespace narravel::test
