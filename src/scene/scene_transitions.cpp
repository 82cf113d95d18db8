/*
 * Plays scene transitions by capturing the scene into a texture and showing it on an overlay quad
 * while the live scene changes underneath. Each command handler passes a start, a progress and an
 * end step to Schedule, which puts them on the story timeline around one shared Transition state.
 * Start steps capture and show, progress steps move the overlay's shader, and end steps hide,
 * unbind and return the captures. Captures are tracked in liveCaptures_ and scene covering in
 * covers_, so ApplyAll can drop both at once when the timeline is prepared again. A transition
 * whose shader or mask is missing plays as a blend.
 */
#include "scene/scene_transitions.h"

#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/story_timeline.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/camera.h"
#include "platform/gfx/render_device.h"
#include "resources/texture_loader.h"
#include "scene/render_texture_budget.h"

namespace narravel::player {

namespace cmd = commands::scenetransition;

// State of one scheduled transition, shared by its three steps. What the start step captures stays
// here until the end step returns it. Textures that were never captured stay null, which ReleaseRT
// accepts.
struct SceneTransitions::Transition {
    std::shared_ptr<platform::RenderTexture> slot;     // fade, mask, blend
    std::shared_ptr<platform::Shader> shader;          // library
    std::shared_ptr<platform::RenderTexture> previous; // library
    std::shared_ptr<platform::RenderTexture> next;     // library
    std::shared_ptr<platform::Texture> mask;           // Mask: the loaded mask picture
    bool blendFallback = false;                        // Mask without its picture
    bool covers = false;                               // library: its overlay hides the scene on the screen
};

SceneTransitions::SceneTransitions() : findShader(&SceneTransitions::FindShippedShader) { RegisterHandlers(); }

// Copies the scene and overlay references and the shader lookup only. Live captures, the cover
// count and cached shaders are left out, so a copy does not return textures or lift covers that
// belong to its source.
SceneTransitions::SceneTransitions(const SceneTransitions& other)
    : platform::Behaviour(other), EngineModule(other), _scene2D(other._scene2D), _root(other._root),
      _fadeTransition(other._fadeTransition), _maskTransition(other._maskTransition),
      _blendTransition(other._blendTransition), _shaderTransition(other._shaderTransition),
      findShader(other.findShader) {
    RegisterHandlers();
}

// A module destroyed in the middle of a library transition would otherwise leave the scene marked
// as covered, with its screen drawing skipped.
SceneTransitions::~SceneTransitions() { UncoverScene(); }

// Called by both constructors, so a copied module answers the same commands. Mask is the one
// command here with a picture to load ahead.
void SceneTransitions::RegisterHandlers() {
    handlers_.On<cmd::Fade>(&SceneTransitions::ApplyFade);
    handlers_.On<cmd::Mask>(&SceneTransitions::ApplyMask);
    handlers_.On<cmd::Blend>(&SceneTransitions::ApplyBlend);
    handlers_.On<cmd::PageCurl>(&SceneTransitions::ApplyPageCurl);
    handlers_.On<cmd::WaterDrop>(&SceneTransitions::ApplyWaterDrop);
    handlers_.On<cmd::Zoom>(&SceneTransitions::ApplyZoom);
    handlers_.On<cmd::Shader>(&SceneTransitions::ApplyShader);
    handlers_.OnPreload<cmd::Mask>(&SceneTransitions::PreloadMask);
}

const std::vector<std::string>& SceneTransitions::ShippedShaders() {
    // The first three names are also the ones ApplyPageCurl, ApplyWaterDrop and ApplyZoom pass on.
    // Removing one would make FindShippedShader return null for it and turn that command into a
    // blend.
    static const std::vector<std::string> names = {"GL-Transitions/InvertedPageCurl", "GL-Transitions/WaterDrop",
                                                   "GL-Transitions/SimpleZoom", "GL-Transitions/Dissolve"};
    return names;
}

std::shared_ptr<platform::Shader> SceneTransitions::FindShippedShader(const std::string& name) {
    const auto& names = ShippedShaders();
    // Names come from downloaded content: only our own transition shaders can be chosen.
    if (std::find(names.begin(), names.end(), name) == names.end()) return nullptr;
    return platform::Shader::Find(name);
}

void SceneTransitions::OnEnable() { Engine::RegisterModule(this, false, 0); }
void SceneTransitions::OnDisable() { Engine::UnregisterModule(this); }

void SceneTransitions::SetEnabled(bool enabled) {
    if (platform::Entity* e = EntityOrNull()) e->SetActive(enabled);
}

void SceneTransitions::Preload(const CommandList& commands, AssetRequestSink& requests) {
    handlers_.Preload(*this, commands, requests);
}

void SceneTransitions::PreloadMask(const std::shared_ptr<const cmd::Mask>& mask, AssetRequestSink& requests) {
    // ApplyMask reads the picture with the same name and the same empty second argument, so the
    // two calls have to change together.
    requests.Request<TextureLoader>(mask->maskTexture, {});
}

bool SceneTransitions::Apply(StoryTimeline& timeline, const CommandPtr& command, AssetSource& assets) {
    return handlers_.Apply(*this, timeline, command, assets);
}

void SceneTransitions::ApplyAll(StoryTimeline&, const CommandList&, AssetSource&) {
    // Puts the module back to rest: overlays hidden, captures returned, scene uncovered. Steps
    // scheduled earlier may still hold pointers to these textures in their state; clearing the
    // list is what tells ReleaseRT that they have already gone back.
    if (platform::Transform* root = _root.Get())
        for (platform::Entity* child : root->GetEntity().Children())
            child->SetActive(false);
    for (auto& texture : liveCaptures_)
        RenderTextureBudget::Release(texture);
    liveCaptures_.clear();
    UncoverScene();
}

void SceneTransitions::UpdateModule(StoryTimeline&, float) {}

// Scheduling --------------------------------------------------------------------------------------------------

void SceneTransitions::Schedule(StoryTimeline& timeline, const cmd::TransitionCommand& command, TransitionPtr state,
                                Step start, Step progress, Step end) {
    // Turns one command into a start event, a lerp and an end event. With startTime 2 and time
    // 1.5, the start step is set for 2, progress runs from 2 to 3.5 and the end step is set for
    // 3.5. The negated comparison below also catches NaN, which `duration < 0` would let through.
    float duration = command.time;
    // An end step that could not be scheduled (an infinite end time is dropped) would leave the overlay up.
    if (!(duration >= 0) || !std::isfinite(duration)) {
        platform::Log::Warning("Transition " + command.id + " has no usable time; it plays at once");
        duration = 0;
    }
    // Each wrapped step holds the state by shared pointer, so it lives as long as any of the three
    // callbacks does. The events' float argument is passed on too, but the start and end steps
    // ignore it.
    auto wrap = [this, state](Step step) {
        return lifetime_.Guard([state, step = std::move(step)](float k) { step(*state, k); });
    };
    timeline.AddEvent(std::nullopt, command.startTime, wrap(std::move(start)));
    // Only the lerp carries the command's id; the events on either side are added without one.
    timeline.AddLerp(command.id, command.startTime, duration, command.easing, wrap(std::move(progress)), 0);
    timeline.AddEvent(std::nullopt, command.startTime + duration, wrap(std::move(end)));
}

// Shared by blend commands and by masks without a picture. The capture is taken before the overlay
// is shown, so it holds the scene as it was before the transition. If nothing could be captured,
// the null slot makes the overlay use black.
void SceneTransitions::BlendStart(Transition& state) {
    SceneTransitionOverlay* overlay = _blendTransition.Get();
    state.slot = RenderToTexture();
    if (!overlay) return;
    overlay->SetMainTexture(state.slot);
    overlay->SetVisible(true);
}

void SceneTransitions::BlendEnd(Transition& state) {
    if (SceneTransitionOverlay* overlay = _blendTransition.Get()) {
        overlay->SetVisible(false);
        // Unbound before the capture is returned, so the hidden overlay does not keep pointing at
        // a texture that may be handed out again.
        overlay->SetMainTexture(nullptr);
    }
    ReleaseRT(state.slot);
}

void SceneTransitions::SetBlendTransition(StoryTimeline& timeline, const cmd::TransitionCommand& command) {
    Schedule(
        timeline, command, std::make_shared<Transition>(), [this](Transition& s, float) { BlendStart(s); },
        [this](Transition&, float k) {
            if (auto* o = _blendTransition.Get()) o->SetProgress(k);
        },
        [this](Transition& s, float) { BlendEnd(s); });
}

bool SceneTransitions::ApplyFade(StoryTimeline& timeline, const std::shared_ptr<const cmd::Fade>& c, AssetSource&) {
    // The steps keep the command through the captured shared pointer, because they run long after
    // this call has returned.
    Schedule(
        timeline, *c, std::make_shared<Transition>(),
        [this, c](Transition& s, float) {
            s.slot = RenderToTexture();
            if (auto* o = _fadeTransition.Get()) {
                o->SetMainTexture(s.slot);
                o->SetVector("Color", c->r, c->g, c->b, 1);
                o->SetVisible(true);
            }
        },
        [this](Transition&, float k) {
            if (auto* o = _fadeTransition.Get()) o->SetProgress(k);
        },
        [this](Transition& s, float) {
            if (auto* o = _fadeTransition.Get()) {
                o->SetVisible(false);
                o->SetMainTexture(nullptr);
            }
            ReleaseRT(s.slot);
        });
    return true;
}

bool SceneTransitions::ApplyMask(StoryTimeline& timeline, const std::shared_ptr<const cmd::Mask>& c,
                                 AssetSource& assets) {
    auto state = std::make_shared<Transition>();
    // Read now: the batch has loaded, and the steps must not reach back into a source that may be gone.
    state->mask = assets.Get<platform::Texture>(c->maskTexture, {});
    Schedule(
        timeline, *c, state,
        [this, c](Transition& s, float) {
            if (!s.mask) {
                // Played as a blend by this transition's own entries.
                s.blendFallback = true;
                // BlendStart fills s.slot itself, so returning here avoids a second capture into
                // the same slot.
                BlendStart(s);
                return;
            }
            s.slot = RenderToTexture();
            if (auto* o = _maskTransition.Get()) {
                o->SetMainTexture(s.slot);
                o->SetTexture("Mask", s.mask);
                o->SetFloat("Soft", c->soft);
                o->SetVisible(true);
            }
        },
        [this](Transition& s, float k) {
            // The mask overlay gets the progress in a fallback too, but it was not shown by this
            // transition, so the blend overlay is the one that matters then.
            if (auto* o = _maskTransition.Get()) o->SetProgress(k);
            if (s.blendFallback)
                if (auto* o = _blendTransition.Get()) o->SetProgress(k);
        },
        [this](Transition& s, float) {
            if (s.blendFallback) BlendEnd(s);
            if (auto* o = _maskTransition.Get()) {
                o->SetVisible(false);
                o->SetMainTexture(nullptr);
            }
            // After a fallback, BlendEnd has already reset the slot and this call does nothing.
            ReleaseRT(s.slot);
        });
    return true;
}

bool SceneTransitions::ApplyBlend(StoryTimeline& timeline, const std::shared_ptr<const cmd::Blend>& c, AssetSource&) {
    SetBlendTransition(timeline, *c);
    return true;
}

bool SceneTransitions::ApplyPageCurl(StoryTimeline& timeline, const std::shared_ptr<const cmd::PageCurl>& c,
                                     AssetSource&) {
    SetLibraryTransition(timeline, *c, "GL-Transitions/InvertedPageCurl");
    return true;
}

bool SceneTransitions::ApplyWaterDrop(StoryTimeline& timeline, const std::shared_ptr<const cmd::WaterDrop>& c,
                                      AssetSource&) {
    SetLibraryTransition(timeline, *c, "GL-Transitions/WaterDrop");
    return true;
}

bool SceneTransitions::ApplyZoom(StoryTimeline& timeline, const std::shared_ptr<const cmd::Zoom>& c, AssetSource&) {
    SetLibraryTransition(timeline, *c, "GL-Transitions/SimpleZoom");
    return true;
}

bool SceneTransitions::ApplyShader(StoryTimeline& timeline, const std::shared_ptr<const cmd::Shader>& c, AssetSource&) {
    // Without a name (null) there is nothing to look up: not this module's command.
    if (!c->name) return false;
    SetLibraryTransition(timeline, *c, *c->name);
    return true;
}

void SceneTransitions::SetLibraryTransition(StoryTimeline& timeline, const cmd::TransitionCommand& command,
                                            const std::string& shaderName) {
    // The cache is created on first use and also keeps failed lookups as null, so an unknown name
    // is looked up once and plays as a blend each time after that.
    if (!shaderCache_) shaderCache_.emplace();
    auto it = shaderCache_->find(shaderName);
    if (it == shaderCache_->end())
        it = shaderCache_->emplace(shaderName, findShader ? findShader(shaderName) : nullptr).first;
    if (!it->second) {
        SetBlendTransition(timeline, command);
        return;
    }
    auto state = std::make_shared<Transition>();
    // The shader waits in the state until the start step, because all library transitions share
    // one overlay. Setting it on the overlay now could change a transition that is still playing.
    state->shader = it->second;
    Schedule(
        timeline, command, state,
        [this](Transition& s, float) {
            s.previous = RenderToTexture();
            if (auto* o = _shaderTransition.Get()) {
                // Has to come before HasToTexture is read below, since setting the shader
                // refreshes that answer. It also makes SetProgress write to "progress" instead of
                // the overlay's default "_k".
                o->SetShader(s.shader, "progress");
                o->SetMainTexture(s.previous);
                o->SetVisible(true);
                // An opaque overlay that shows the scene re-captured every frame hides the scene's own
                // screen drawing, which is then skipped. (The transition shaders never discard.)
                if (o->HasToTexture() && !s.shader->blend().enabled && !s.covers) {
                    // Remembers that this transition raised the cover count, so that its end step
                    // lowers it once and transitions that raised nothing leave it alone.
                    s.covers = true;
                    CoverScene(true);
                }
            }
        },
        [this](Transition& s, float k) {
            auto* o = _shaderTransition.Get();
            if (!o) return;
            // Shaders without a "_ToTexture" slot skip the capture, which otherwise renders the
            // scene again on every progress step.
            if (o->HasToTexture()) {
                // The last capture goes back before a new one is requested, so a library
                // transition holds at most two: the previous picture and one next picture.
                ReleaseRT(s.next);
                s.next = RenderToTexture();
                o->SetToTexture(s.next);
            }
            o->SetProgress(k);
        },
        [this](Transition& s, float) {
            if (auto* o = _shaderTransition.Get()) {
                o->SetVisible(false);
                o->SetMainTexture(nullptr);
                o->SetToTexture(nullptr);
            }
            ReleaseRT(s.previous);
            ReleaseRT(s.next);
            // Kept outside the overlay check, so the scene is uncovered even if the overlay has
            // disappeared since the start step.
            if (s.covers) {
                s.covers = false;
                CoverScene(false);
            }
        });
}

// Captures ----------------------------------------------------------------------------------------------------

std::shared_ptr<platform::RenderTexture> SceneTransitions::RenderToTexture() {
    // Without a scene (a run that shows nothing) there is nothing to capture.
    auto* scene = dynamic_cast<IRenderLayer*>(_scene2D.Get());
    // Returns null when there is no scene, no render device, an empty screen or no texture from
    // the budget. Callers need no check of their own: the overlay shows black for null and
    // ReleaseRT ignores it.
    platform::RenderDevice* device = platform::RenderDevice::Current();
    if (!scene || !device) return nullptr;
    if (device->ScreenWidth() < 1 || device->ScreenHeight() < 1) {
        platform::Log::Warning("Scene transition: the screen is empty; nothing is captured");
        return nullptr;
    }
    auto texture = RenderTextureBudget::Get(device->ScreenWidth(), device->ScreenHeight(), true, false, false);
    if (!texture) return nullptr;
    // Listed before the scene is drawn, so ApplyAll can still return the texture if RenderInto
    // throws.
    liveCaptures_.push_back(texture);
    scene->RenderInto(*texture);
    return texture;
}

// Counts covers so that overlapping library transitions work together, and tells the scene only
// when the count leaves or reaches zero. For two overlapping ones the count goes 0, 1, 2, 1, 0,
// with SetCovered(true) at the first step and SetCovered(false) at the last.
void SceneTransitions::CoverScene(bool cover) {
    const bool was = covers_ > 0;
    // The floor of 0 is needed because UncoverScene may have cleared the count before an end step
    // comes to lower it.
    covers_ = cover ? covers_ + 1 : std::max(covers_ - 1, 0);
    if ((covers_ > 0) != was)
        if (auto* scene = dynamic_cast<IRenderLayer*>(_scene2D.Get())) scene->SetCovered(covers_ > 0);
}

// Drops all covers together, however many transitions raised them; the scene is not called when
// none was raised.
void SceneTransitions::UncoverScene() {
    if (covers_ == 0) return;
    covers_ = 0;
    if (auto* scene = dynamic_cast<IRenderLayer*>(_scene2D.Get())) scene->SetCovered(false);
}

// Membership in liveCaptures_ decides whether the texture is still ours to return, so each capture
// goes back to the budget once. The caller's slot is cleared in both cases.
void SceneTransitions::ReleaseRT(std::shared_ptr<platform::RenderTexture>& slot) {
    if (!slot) return;
    // A capture a new preparation already returned stays returned.
    auto it = std::find(liveCaptures_.begin(), liveCaptures_.end(), slot);
    if (it != liveCaptures_.end()) {
        liveCaptures_.erase(it);
        RenderTextureBudget::Release(slot);
    }
    slot.reset();
}

// Setup -------------------------------------------------------------------------------------------------------

SceneTransitions* SceneTransitions::AddTo(platform::World& world, platform::Component* scene, const Setup& setup) {
    // Builds the module's entities: the overlays under one root, which ApplyAll hides child by
    // child, and beside that root a camera that draws only their layer.
    platform::Entity* entity = world.CreateEntity("Scene Transitions");
    platform::Entity* root = world.CreateEntity("Overlays", entity);
    root->SetLayer(setup.overlayLayer);
    auto* module = entity->AddComponent<SceneTransitions>();
    module->_scene2D = scene;
    module->_root = &root->GetTransform();
    auto overlay = [&](const char* name, const char* shader, int order) {
        platform::Entity* e = world.CreateEntity(name, root);
        e->SetLayer(setup.overlayLayer);
        auto* o = e->AddComponent<SceneTransitionOverlay>();
        // A run without a render device draws nothing: no shaders to compile. With one, the quad and its
        // renderer now, the shader when a transition first needs it.
        if (platform::RenderDevice::Current()) {
            // Runs while _shaderName is still empty, so it builds the quad, renderer and material
            // without looking up a shader. Setting the name first would load the shader here.
            o->EnsureSetup();
            o->_shaderName = shader ? shader : "SceneTransition/Blend";
        }
        // The renderer comes from EnsureSetup, so without a render device there is none to sort.
        if (auto* r = e->GetComponent<platform::MeshRenderer>()) r->sortingOrder = order;
        e->SetActive(false);
        return o;
    };
    // The distinct sorting orders 0 to 3 fix how the overlays stack when transitions of different
    // kinds overlap.
    module->_fadeTransition = overlay("Fade", "SceneTransition/Fade", 0);
    module->_maskTransition = overlay("Mask", "SceneTransition/Mask", 1);
    module->_blendTransition = overlay("Blend", "SceneTransition/Blend", 2);
    // No shader name is given because SetShader supplies one per transition; until then the
    // overlay falls back to the blend shader's name.
    module->_shaderTransition = overlay("Shader Library", nullptr, 3);

    platform::Entity* cameraEntity = world.CreateEntity("Transition Camera", entity);
    auto* camera = cameraEntity->AddComponent<platform::Camera>();
    // Must select the same layer the overlays were put on: layer 5, for example, gives the mask
    // 32.
    camera->cullingMask = 1u << setup.overlayLayer;
    // Clearing would wipe the picture already on the screen, which has to stay visible wherever an
    // overlay is hidden or see-through.
    camera->clearFlags = platform::CameraClearFlags::Nothing;
    camera->depth = setup.cameraDepth;
    return module;
}

} // namespace narravel::player
