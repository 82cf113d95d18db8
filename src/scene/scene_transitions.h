#pragma once
// SceneTransitions: the engine module that plays full-screen scene transitions (Fade, Mask, Blend,
// PageCurl, WaterDrop, Zoom, Shader). At a transition's start the scene's current picture is captured into
// a render texture from the budget and shown on one of four overlays (fade, mask, blend, shader library);
// the overlay's progress runs 0..1 over the command's time with its easing while the other modules build
// the next scene behind it; at the end the overlay hides and the capture goes back to the pool.
//
// Manual
// - AddTo builds the module as the story scene has it: the module, a root with the four overlays on
//   overlayLayer, and a camera that draws only that layer over the scene (the scene's capture camera must
//   not see that layer, so a capture never contains an overlay).
// - Every transition adds three timeline entries: a start event at s, a lerp named by the command's id from
//   s for its time (negative, NaN or infinite times count as 0) with its easing, and an end event at s + time.
// - Library shaders are found by name only among the transition shaders this build ships (ShippedShaders);
//   a name found nowhere plays the blend, and the miss is remembered for the module's life.
// - A Mask whose texture is not loaded plays the blend from its own three entries: nothing is added to the
//   timeline while it is firing. A Shader command without a name is not handled (nothing scheduled).
// - ApplyAll (each new preparation) hides every overlay and returns every live capture to the pool.
//
// Main thread only.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "drama/commands/scene_transition_commands.h"
#include "engine/command_handlers.h"
#include "engine/engine_module.h"
#include "platform/core/behaviour.h"
#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/texture.h"
#include "scene/scene_transition_overlay.h"

namespace narravel::platform {
class World;
class Camera;
} // namespace narravel::platform

namespace narravel::player {

class SceneTransitions : public platform::Behaviour, public EngineModule {
public:
    using ShaderLookup = std::function<std::shared_ptr<platform::Shader>(const std::string& name)>;

    SceneTransitions();
    ~SceneTransitions() override;
    SceneTransitions(const SceneTransitions& other);
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    // Builds the module with its overlays and overlay camera under a new entity of world. scene is the
    // component captured (an IRenderLayer: Scene2D in the player); it may be given later in _scene2D.
    struct Setup {
        int overlayLayer = kOverlayLayer;
        float cameraDepth = 1;
    };
    static constexpr int kOverlayLayer = 6;
    static SceneTransitions* AddTo(platform::World& world, platform::Component* scene, const Setup& setup);
    static SceneTransitions* AddTo(platform::World& world, platform::Component* scene = nullptr) {
        return AddTo(world, scene, Setup{});
    }

    // Scene references.
    platform::Ref<platform::Component> _scene2D; // an IRenderLayer
    platform::Ref<platform::Transform> _root;    // parent of the overlays
    platform::Ref<SceneTransitionOverlay> _fadeTransition, _maskTransition, _blendTransition, _shaderTransition;

    // Finds a library shader; the default looks only among ShippedShaders. Tests replace it to count lookups.
    ShaderLookup findShader;
    static const std::vector<std::string>& ShippedShaders();
    static std::shared_ptr<platform::Shader> FindShippedShader(const std::string& name);

    // EngineModule.
    void SetEnabled(bool enabled) override;
    void Preload(const CommandList& commands, AssetRequestSink& requests) override;
    bool Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) override;
    void ApplyAll(StoryTimeline& timeline, const CommandList& commands, AssetSource& assets) override;
    void UpdateModule(StoryTimeline& timeline, float dt) override;
    const CommandHandlers* Handlers() const override { return &handlers_; }

    // Captures taken and not yet released.
    const std::vector<std::shared_ptr<platform::RenderTexture>>& LiveCaptures() const { return liveCaptures_; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Transition;
    using TransitionPtr = std::shared_ptr<Transition>;
    using Step = std::function<void(Transition&, float)>;

    void RegisterHandlers();
    bool ApplyFade(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::Fade>& c, AssetSource& a);
    bool ApplyMask(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::Mask>& c, AssetSource& a);
    bool ApplyBlend(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::Blend>& c, AssetSource& a);
    bool ApplyPageCurl(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::PageCurl>& c,
                       AssetSource& a);
    bool ApplyWaterDrop(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::WaterDrop>& c,
                        AssetSource& a);
    bool ApplyZoom(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::Zoom>& c, AssetSource& a);
    bool ApplyShader(StoryTimeline& t, const std::shared_ptr<const commands::scenetransition::Shader>& c,
                     AssetSource& a);
    void PreloadMask(const std::shared_ptr<const commands::scenetransition::Mask>& mask, AssetRequestSink& requests);

    void Schedule(StoryTimeline& timeline, const commands::scenetransition::TransitionCommand& command,
                  TransitionPtr state, Step start, Step progress, Step end);
    void SetBlendTransition(StoryTimeline& timeline, const commands::scenetransition::TransitionCommand& command);
    void SetLibraryTransition(StoryTimeline& timeline, const commands::scenetransition::TransitionCommand& command,
                              const std::string& shaderName);
    // The blend overlay's steps, shared by Blend commands and the Mask fallback.
    void BlendStart(Transition& state);
    void BlendEnd(Transition& state);

    std::shared_ptr<platform::RenderTexture> RenderToTexture();
    // Counts the running transitions whose overlay hides the scene on the screen: while there are any the
    // scene's own screen drawing is skipped (it is captured every frame anyway).
    void CoverScene(bool cover);
    void UncoverScene();
    void ReleaseRT(std::shared_ptr<platform::RenderTexture>& slot);

    std::optional<std::unordered_map<std::string, std::shared_ptr<platform::Shader>>> shaderCache_;
    std::vector<std::shared_ptr<platform::RenderTexture>> liveCaptures_;
    int covers_ = 0;
    CommandHandlerTable<SceneTransitions> handlers_;
    // Scheduled steps do nothing once the module is gone (a copy has its own). Last: ends first.
    platform::Lifetime lifetime_;
};

} // namespace narravel::player
