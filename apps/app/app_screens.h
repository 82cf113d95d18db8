#pragma once
// The app's screens that need pictures of their own: the slot machine (made at start, hidden until the
// menu starts it) with symbols drawn here, and the tap effect on the app's canvases.
namespace narravel::platform {
class Canvas;
class World;
} // namespace narravel::platform

namespace narravel::app {

class Jackpot;

// The slot machine's screen, registered with the mini-game registry under its name; hidden.
Jackpot* BuildSlotMachine(platform::World& world);

// Puts the tap-effect raycaster in place of the plain one on `canvas` (once; a second call does nothing).
void AddTapEffect(platform::World& world, platform::Canvas& canvas);

} // namespace narravel::app
