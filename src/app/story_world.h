#pragma once
// StoryWorld: the world a story plays in, built alike by narravel-player and narravel-app ("narravel-tool
// play --capture" builds it on an engine of its own): the engine with its modules, the scene camera, the 2D
// scene with every node kind of the build, and the scene transitions connected to that scene.
//
//   StoryWorld::AddEngine(world);             // Engine, General, Audio, QTE, the scene transitions module;
//                                             // the audio module's volume reaches the videos
//   StoryWorld story = StoryWorld::Build(world, {.parent = root, .storyUI = [&] { ...; return box; }});
//
// Build makes, in this order: the scene camera; the program's story UI (storyUI); Content, whose banner
// links go to the platform's opener; Experimental, moving the text box the story UI names; the node kinds;
// the Scene2D with its layers root, connected to the transitions (ConnectTransitions). Modules register with
// the engine while enabled, at the front or the end as their kind asks; the story UI is made before Build's
// modules, so what it registers at the end comes after the transitions and before Experimental and Scene2D.
//
// It makes no UI of its own and installs no sink, reader or content mode: those stay the program's. AddEngine's
// entities are roots of the world whatever Build's parent is. Main thread only.
#include <functional>

namespace narravel::platform {
class Camera;
class Entity;
class Transform;
class World;
} // namespace narravel::platform

namespace narravel::player {
class Scene2D;
}

namespace narravel::app {

struct StoryWorldDef {
    // The parent of the entities Build makes (the app's main scene root); null: roots of the world.
    platform::Entity* parent = nullptr;
    // Called once the scene camera exists and before the modules: builds the program's story UI when it has
    // none yet (so that what the UI registers with the engine comes before them) and returns the text box
    // that TextBoxLeftMargin moves (null: none).
    std::function<platform::Transform*()> storyUI;
    // False: no node kinds and no 2D scene (a build that shows no scenes).
    bool withScene = true;
};

struct StoryWorld {
    platform::Camera* sceneCamera = nullptr;
    player::Scene2D* scene = nullptr; // null without a scene

    static void AddEngine(platform::World& world);
    static StoryWorld Build(platform::World& world, const StoryWorldDef& def);
};

} // namespace narravel::app
