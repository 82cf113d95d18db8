#pragma once
// The story's full-screen transitions and object imposters, as the story scene sets them up.
// - AddTransitionModule: the scene transitions module with its four overlays and the camera that draws
//   them over the scene (registers with the engine while enabled). Captures start once a scene is
//   connected.
// - ConnectTransitions: gives the registered transitions module the scene to capture, keeps the scene
//   camera off the overlays' layer, installs the object imposter capture with its own camera (installed
//   while that camera lives) and gives the scene its default object transition shader.
namespace narravel::platform {
class World;
class Camera;
} // namespace narravel::platform

namespace narravel::player {

class Scene2D;
class SceneTransitions;

SceneTransitions* AddTransitionModule(platform::World& world);
void ConnectTransitions(platform::World& world, Scene2D& scene, platform::Camera& sceneCamera);

} // namespace narravel::player
