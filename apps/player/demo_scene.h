#pragma once
// The player's built-in scene until dramas play: a textured, alpha-blended quad moving under an
// orthographic camera. Deterministic: its motion follows the frame clock.
namespace narravel::platform {
class World;
}

namespace narravel::player {

// Builds the scene in the world; false (logged) when a shader or texture is missing.
bool BuildDemoScene(platform::World& world);

} // namespace narravel::player
