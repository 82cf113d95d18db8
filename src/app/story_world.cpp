/*
 * Assembles a story's world in two steps: AddEngine makes the engine entities at the root, and
 * Build hangs the camera, modules and scene under the given parent. The returned struct holds
 * plain pointers to components that belong to the world's entities, so they must not be used after
 * those entities are gone. The order of creation matters, since modules register with the engine
 * as they are made.
 */
#include "app/story_world.h"

#include "app/built_node_kinds.h"
#include "app/video_volume.h"
#include "engine/engine.h"
#include "modules/content_module.h"
#include "modules/experimental_module.h"
#include "modules/general_module.h"
#include "modules/story_sound.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/services/url_opener.h"
#include "platform/ui/ui_builder.h"
#include "scene/scene_2d.h"
#include "scene/story_transitions.h"

namespace narravel::app {

void StoryWorld::AddEngine(platform::World& world) {
    world.CreateEntity("Engine")->AddComponent<player::Engine>();
    world.CreateEntity("General")->AddComponent<player::GeneralModule>();
    player::AddSoundModules(world);
    ConnectVideoVolume(); // the audio module's volume reaches the videos of the story
    player::AddTransitionModule(world);
}

StoryWorld StoryWorld::Build(platform::World& world, const StoryWorldDef& def) {
    StoryWorld story;
    // The scene camera clears the screen and draws everything but the UI.
    platform::Entity* cameraEntity = world.CreateEntity("Main Camera", def.parent);
    cameraEntity->GetTransform().SetLocalPosition({0, 0, -10});
    story.sceneCamera = cameraEntity->AddComponent<platform::Camera>();
    // The orthographic size is half the visible height: 2 * 9.6 = 19.2 units, and 19.2 * 100 =
    // 1920 pixels.
    story.sceneCamera->orthographicSize = 9.6f; // 1920 scene pixels at 100 per unit
    story.sceneCamera->farClipPlane = 100000;
    story.sceneCamera->backgroundColor = {0.05f, 0.06f, 0.09f, 1};
    // One bit per layer: shifting 1 to the UI layer's bit and inverting leaves every other layer
    // visible.
    story.sceneCamera->cullingMask = ~(1u << platform::kUILayer);

    platform::Transform* textBox = def.storyUI ? def.storyUI() : nullptr;

    world.CreateEntity("Content", def.parent)->AddComponent<player::Content>();
    // A story banner's link goes to the platform's opener (the browser on a phone).
    player::Content::SetUrlOpener([](const std::string& url) { platform::UrlOpener::Current().Open(url); });
    // The text box that TextBoxLeftMargin moves.
    auto* experimental = world.CreateEntity("Experimental", def.parent)->AddComponent<player::Experimental>();
    if (textBox) experimental->textBoxRect = platform::Ref<platform::Transform>(textBox);
    // An early return here leaves story.scene null and the transitions unconnected, while the
    // camera, Content and Experimental already exist.
    if (!def.withScene) return story;

    RegisterBuiltNodeRecords();
    AddBuiltNodeKinds(*world.CreateEntity("Node Kinds", def.parent));
    platform::Entity* sceneEntity = world.CreateEntity("Scene2D", def.parent);
    platform::Entity* layers = world.CreateEntity("Scene Root", sceneEntity);
    story.scene = sceneEntity->AddComponent<player::Scene2D>();
    story.scene->layersRoot = &layers->GetTransform();
    story.scene->mainCamera = story.sceneCamera;
    story.scene->sceneRenderCamera = story.sceneCamera;
    // Comes last, once the scene has its layers root and both cameras.
    player::ConnectTransitions(world, *story.scene, *story.sceneCamera);
    return story;
}

} // namespace narravel::app
