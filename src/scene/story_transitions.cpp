#include "scene/story_transitions.h"

#include "engine/engine.h"
#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/shader.h"
#include "scene/object_imposter_capture.h"
#include "scene/scene_2d.h"
#include "scene/scene_transitions.h"

namespace narravel::player {

namespace {

// Objects being captured for an imposter move to this layer, which only the imposter camera draws.
constexpr int kImposterLayer = 7;

// Keeps the object imposter capture installed as the scene's object-transition contract for as long as
// the imposter camera it sits on lives.
class ImposterCaptureInstaller final : public platform::Behaviour {
public:
    void Install() {
        token_.Release();
        token_ = Scene2D::InstallObjectTransitionContract(capture_);
    }

private:
    ObjectImposterCapture capture_;
    platform::SinkToken token_; // after capture_, so it goes first
};

} // namespace

SceneTransitions* AddTransitionModule(platform::World& world) {
    // Between the scene (depth 0) and the UI (depth 10).
    return SceneTransitions::AddTo(world, nullptr, {SceneTransitions::kOverlayLayer, 1});
}

void ConnectTransitions(platform::World& world, Scene2D& scene, platform::Camera& sceneCamera) {
    sceneCamera.cullingMask &= ~((1u << SceneTransitions::kOverlayLayer) | (1u << kImposterLayer));
    for (EngineModule* module : Engine::Modules())
        if (auto* transitions = dynamic_cast<SceneTransitions*>(module)) transitions->_scene2D = &scene;

    platform::Entity* e = world.CreateEntity("Imposter Camera", &sceneCamera.GetEntity());
    e->SetLayer(kImposterLayer);
    auto* camera = e->AddComponent<platform::Camera>();
    camera->orthographicSize = sceneCamera.orthographicSize;
    camera->farClipPlane = sceneCamera.farClipPlane;
    camera->backgroundColor = {0, 0, 0, 0};
    camera->cullingMask = 1u << kImposterLayer;
    camera->platform::Behaviour::SetEnabled(false); // renders on demand only
    scene.imposterRenderCamera = camera;
    // The material of a Fade object transition, and of any whose own shader is missing.
    scene.objectFadeShader = platform::Shader::Find("ObjectTransition/Fade");
    e->AddComponent<ImposterCaptureInstaller>()->Install();
}

} // namespace narravel::player
