/*
 * Runs the 2D scene: it owns the layers, the objects and the camera rig, and carries chapter
 * commands, frame updates, input and rendering to them. Static calls go to instance_, which a
 * default-constructed scene claims when it is free. Layers have to be set up before objects;
 * PrepareObjects then replays the commands into a table without touching live objects, and
 * ApplyAll brings the live objects into line with that table. UpdateDrawOrder and UpdateZORder
 * hand out depths, ApplyColor the tints. On teardown the objects go before the rig they hang from.
 */
#include "scene/scene_2d.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/engine.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/world.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/input/input.h"
#include "resources/asset_batch_loader.h"
#include "scene/object_transition_contract.h"
#include "scene/particles_contract.h"
#include "scene/video_contract.h"

namespace narravel::player {

namespace {
// The constant exists for its initialiser, which registers the reset while the program loads,
// without a call from elsewhere.
const bool kScene2DStatics = platform::Statics::Join("scene2d", [] { Scene2D::ResetStaticsForTesting(); });
} // namespace

using scene2dnodes::GroupNode;

Scene2D::Scene2D() {
    // A second scene does not take over the static calls while the first one lives. The copy
    // constructor makes no claim at all, so a clone leaves instance_ alone.
    if (!instance_) instance_ = this;
    RegisterCommandHandlers();
}

// A copy carries the editor settings only; its layers, objects and tables start empty (Clone sets it up).
Scene2D::Scene2D(const Scene2D& other)
    : platform::Behaviour(other), SceneGraph(), EngineModule(), IModuleFactory(), IRenderLayer(), IModuleState(),
      IInputHandler(), layersRoot(other.layersRoot), objectZSpacing(other.objectZSpacing),
      objectFadeShader(other.objectFadeShader), mainCamera(other.mainCamera),
      imposterRenderCamera(other.imposterRenderCamera), sceneRenderCamera(other.sceneRenderCamera) {
    // The handlers are not among the copied members, so the copy has to register its own.
    RegisterCommandHandlers();
}

Scene2D::~Scene2D() {
    lifetime_.End();
    // Torn down from the leaves up: object roots are children of the rig, and the rig's transforms
    // sit under the layers' roots.
    ReleaseObjects();
    if (cameraRig_) cameraRig_->Release();
    for (auto& layer : layers_)
        layer->Release();
    if (instance_ == this) instance_ = nullptr;
}

void Scene2D::RemapReferences(const platform::CloneMap& map) {
    // These are the camera and root references that the copy constructor takes over as they are;
    // another such field belongs in both places.
    map.Remap(layersRoot);
    map.Remap(mainCamera);
    map.Remap(imposterRenderCamera);
    map.Remap(sceneRenderCamera);
}

void Scene2D::ResetStaticsForTesting() {
    instance_ = nullptr;
    particles_ = nullptr;
    video_ = nullptr;
    transitions_ = nullptr;
}

void Scene2D::OnEnable() { Engine::RegisterModule<Scene2D>(this, false, 0); }
void Scene2D::OnDisable() { Engine::UnregisterModule<Scene2D>(this); }

// Static operations -----------------------------------------------------------------------------------------

void Scene2D::SetSceneSize(int width, int height) {
    // The size is static and is kept even when no scene exists yet; a live scene lays out its
    // layers again at once.
    sceneWidth = width;
    sceneHeight = height;
    if (instance_) instance_->RefreshLayers();
}

void Scene2D::SetupLayers(const std::optional<std::vector<LayerDescription>>& layers) {
    if (instance_) instance_->SetupLayersImpl(layers);
}

void Scene2D::SetDescriptions(const std::optional<NodeList>& descriptions, std::function<void()> onDone) {
    if (instance_)
        instance_->SetDescriptionsImpl(descriptions, std::move(onDone));
    else if (onDone)
        onDone();
}

platform::Vector2 Scene2D::ScreenToWorld(platform::Vector2 screenPoint) {
    platform::Camera* camera = instance_ ? instance_->mainCamera.Get() : nullptr;
    // Without a camera the point comes back unconverted, still in screen coordinates.
    if (!camera) return screenPoint;
    platform::Vector3 w = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
    return {w.x, w.y};
}

void Scene2D::EnableObjectDragging(DragCallback onDragged) {
    if (!instance_) return;
    instance_->onObjectDragged_ = std::move(onDragged);
    instance_->dragEnabled_ = true;
    // A drag that is under way ends here, so the new callback starts with no object held.
    instance_->draggedObjectId_.clear();
}

// The contract is kept by address, so it must stay alive until the token clears it. The two
// installers below work the same way.
platform::SinkToken Scene2D::InstallParticlesContract(ParticlesContract& contract) {
    SetParticlesContract(&contract);
    return platform::SinkToken("scene2d.particles", [installed = &contract] { ClearParticlesContract(installed); });
}

platform::SinkToken Scene2D::InstallVideoContract(VideoContract& contract) {
    SetVideoContract(&contract);
    return platform::SinkToken("scene2d.video", [installed = &contract] { ClearVideoContract(installed); });
}

platform::SinkToken Scene2D::InstallObjectTransitionContract(ObjectTransitionContract& contract) {
    SetObjectTransitionContract(&contract);
    return platform::SinkToken("scene2d.object-transitions",
                               [installed = &contract] { ClearObjectTransitionContract(installed); });
}

void Scene2D::SetParticlesContract(ParticlesContract* contract) { particles_ = contract; }
void Scene2D::ClearParticlesContract(ParticlesContract* contract) {
    // The comparison protects a newer contract: install A, install B, then end A's token, and B
    // stays installed. The same holds for the video and transition contracts.
    if (particles_ == contract) particles_ = nullptr;
}
void Scene2D::SetVideoContract(VideoContract* contract) { video_ = contract; }
void Scene2D::ClearVideoContract(VideoContract* contract) {
    if (video_ == contract) video_ = nullptr;
}
void Scene2D::SetObjectTransitionContract(ObjectTransitionContract* contract) { transitions_ = contract; }
void Scene2D::ClearObjectTransitionContract(ObjectTransitionContract* contract) {
    if (transitions_ == contract) transitions_ = nullptr;
}

// Layers and objects ----------------------------------------------------------------------------------------

void Scene2D::RefreshLayers() {
    if (sceneHeight == 0) return; // before SetupLayers there are no layers to refresh
    for (auto& layer : layers_)
        layer->Refresh();
}

void Scene2D::ReleaseObjects() {
    if (!objects_) return;
    for (auto& [id, object] : *objects_) {
        try {
            object->Release();
        } catch (...) {
            // One faulty object must not keep the others alive.
        }
        // Placed after the catch, so a root whose object failed to release is still taken off the
        // rig.
        if (cameraRig_ && object->root) cameraRig_->RemoveChild(object->root);
    }
    // The table is emptied but stays engaged, so later tests of objects_ still find one.
    objects_->clear();
}

void Scene2D::DropObject(const std::string& objectId) {
    if (!objects_) return;
    auto it = objects_->find(objectId);
    if (it == objects_->end()) return;
    // Taken out of the table before it is released, so a lookup made during the release no longer
    // finds it; the local pointer keeps it alive until the end of the function.
    std::unique_ptr<SceneObject> object = std::move(it.value());
    objects_->erase(it);
    try {
        object->Release();
    } catch (...) {
    }
    if (cameraRig_ && object->root) cameraRig_->RemoveChild(object->root);
}

SceneObject& Scene2D::CreateObject(const std::string& objectId) {
    if (!objects_) objects_.emplace();
    DropObject(objectId); // an object of the same id goes for good first
    auto object = std::make_unique<SceneObject>(objectId, cameraRig_.get());
    // The reference survives later growth of the table, because the object sits behind a
    // unique_ptr and does not move with its slot.
    SceneObject& ref = *object;
    (*objects_)[objectId] = std::move(object);
    return ref;
}

void Scene2D::SetupLayersImpl(const std::optional<std::vector<LayerDescription>>& layers) {
    // Objects go first, while the layers and the rig they draw through still exist.
    ReleaseObjects();
    for (auto& layer : layers_) {
        try {
            layer->Release();
        } catch (...) {
        }
    }
    layers_.clear();
    layerDescriptions_ = layers;
    if (cameraRig_) cameraRig_->Release();
    // A new rig is made even when no layers are given, so cameraRig_ is set after each setup. It
    // keeps the address of layers_ and sees the layers that are added below.
    cameraRig_ = std::make_unique<ParallaxCameraRig>(&layers_);
    if (!layers) return;
    for (const LayerDescription& d : *layers) {
        if (d.name.empty()) continue;
        layers_.push_back(std::make_unique<SceneLayer>(d.name, mainCamera.Get(), layersRoot.Get()));
        // The layer has to be in the list already, because SetInfluence ignores names without a
        // layer. Values within 0.01 of 1 are left at the default: 0.995 counts as 1, while 0.9 is
        // recorded.
        if (std::fabs(d.influence - 1) > 0.01f) cameraRig_->SetInfluence(d.name, d.influence);
    }
    RefreshLayers();
}

SceneObject* Scene2D::GetObject(const std::string& objectId) const {
    if (objectId.empty() || !objects_) return nullptr;
    auto it = objects_->find(objectId);
    return it == objects_->end() ? nullptr : it->second.get();
}

SceneGraph::NodeDescriptionPtr Scene2D::GetDescription(const std::string& id) const {
    if (id.empty() || !descriptions_) return nullptr;
    auto it = descriptions_->find(id);
    return it == descriptions_->end() ? nullptr : it->second;
}

// Preparing a chapter ---------------------------------------------------------------------------------------

void Scene2D::Preload(const CommandList& commands, AssetRequestSink& requests) {
    // The objects' trees first, then the particle and video commands' own files.
    PrepareObjects(commands, &requests);
    handlers_.Preload(*this, commands, requests);
}

void Scene2D::PreloadParticles(const std::shared_ptr<const commands::scene2d::Particles>& c,
                               AssetRequestSink& requests) {
    if (particles_) particles_->RequestBundle(requests, c->path, c->atlasPath);
}

void Scene2D::PreloadVideo(const std::shared_ptr<const commands::scene2d::Video>& c, AssetRequestSink& requests) {
    if (video_) video_->RequestVideo(requests, c->path);
}

// Replays the add and variable commands into a table keyed by object id. Preload passes a sink to
// request assets along the way; ApplyAll passes null and wants just the table. The result is empty
// as an optional, not as a table, when an add command found no layers or descriptions set up.
std::optional<Scene2D::PreparedObjects> Scene2D::PrepareObjects(const CommandList& commands, AssetRequestSink* sink) {
    ObjectPreparation preparation;
    preparation.sink = sink;
    objectPreparation_.Visit(*this, commands, preparation);
    if (!preparation.complete) return std::nullopt;
    // The explicit move is needed because a member of a local variable is not moved automatically
    // on return.
    return std::move(preparation.objects);
}

void Scene2D::PrepareAddObject(const std::shared_ptr<const commands::scene2d::AddObject>& add,
                               ObjectPreparation& preparation) {
    if (!layerDescriptions_ || !descriptions_) {
        // Marks the whole run as unusable, so that PrepareObjects does not return a partial table.
        preparation.complete = false;
        return;
    }
    if (add->objectID.empty()) return;
    PreparedObject object;
    object.description = GetDescription(add->descriptionID);
    if (object.description) {
        PreloadTree(preparation.sink, object.nameIds, object.description, object.variables);
    } else {
        // An unknown description still yields an entry, so ApplyAll keeps or creates the object
        // instead of dropping it.
        object.description = std::make_shared<MissingDescription>(add->descriptionID);
    }
    // A second add with the same id replaces the entry together with its variables and setVars, so
    // variable commands from before the last add have no effect.
    preparation.objects[add->objectID] = std::move(object);
}

void Scene2D::PrepareSetObjectVars(const std::shared_ptr<const commands::scene2d::SetObjectVars>& vars,
                                   ObjectPreparation& preparation) {
    if (!preparation.complete) return;
    auto it = preparation.objects.find(vars->objectID);
    // Variables for an object that no earlier command added are ignored.
    if (it == preparation.objects.end()) return;
    PreparedObject& object = it.value();
    for (const auto& [name, value] : vars->variables)
        object.variables[name] = value;
    object.setVars.push_back(vars);
    // Run again because the variables are one of its inputs and have just changed.
    PreloadTree(preparation.sink, object.nameIds, object.description, object.variables);
}

void Scene2D::ApplyAll(StoryTimeline&, const CommandList& commands, AssetSource& assets) {
    // Recorded before the early return, so the asset source is known even when there is nothing to
    // apply yet.
    UseSource(assets);
    if (!layerDescriptions_ || !descriptions_) return;
    if (!objects_) objects_.emplace();
    for (auto& layer : layers_) {
        // The from values are reset along with the current ones, so no old starting colour is left
        // for a later fade.
        layer->saturation = layer->fromSaturation = 1;
        layer->colour = layer->fromColour = platform::Color::White();
        ApplyColor(*layer);
    }
    std::optional<PreparedObjects> prepared = PrepareObjects(commands, nullptr);
    // An empty table takes the place of a missing one, which makes the loop below drop each live
    // object.
    if (!prepared) prepared.emplace();
    // The ids are copied first because DropObject erases from the table, which must not happen
    // while it is being iterated.
    std::vector<std::string> ids;
    for (const auto& [id, object] : *objects_)
        ids.push_back(id);
    for (const std::string& id : ids) {
        auto found = prepared->find(id);
        if (found == prepared->end()) {
            DropObject(id);
            continue;
        }
        SceneObject& object = *(*objects_)[id];
        // Objects that stay are reused, not rebuilt: hidden, cut down to the nodes the prepared
        // tree names, and freed of an imposter left from a transition.
        object.SetActive(false);
        if (object.root) object.root->Prune(found->second.nameIds);
        if (object.imposter) {
            object.imposter->Release();
            object.imposter.reset();
        }
    }
    for (auto& [id, object] : *prepared) {
        SceneObject* existing = GetObject(id);
        if (!existing) {
            existing = &CreateObject(id);
            existing->SetActive(false);
        }
        existing->setVars = object.setVars;
    }
    // Comes after the drops and creations because the depths depend on the number of objects.
    UpdateDrawOrder();
    cameraMove_ = Placement{};
    SetCamera({0, 0}, 1);
}

// Draw order and colour -------------------------------------------------------------------------------------

void Scene2D::UpdateDrawOrder() {
    if (!objects_) return;
    // Each layer gets a band of n depth steps, and the objects use offsets 0 to -(n - 1) inside
    // it, so neighbouring bands do not meet. With 3 objects, 2 layers and a spacing of 1, the
    // layers lie at 6 and 3 and the objects at 0, -1 and -2. Without objects each layer lies at 0.
    const int64_t n = static_cast<int64_t>(objects_->size());
    const int64_t l = static_cast<int64_t>(layers_.size());
    for (int64_t i = 0; i < l; ++i)
        layers_[size_t(i)]->SetDepth(objectZSpacing * static_cast<float>(n * (l - i)));
    std::vector<SceneObject*> sorted;
    for (auto& [id, object] : *objects_)
        sorted.push_back(object.get());
    // Equal orders keep their table order, and the orders are then renumbered without gaps: 5, 2,
    // 5 become 1, 0, 2.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const SceneObject* a, const SceneObject* b) { return a->order < b->order; });
    for (size_t k = 0; k < sorted.size(); ++k) {
        sorted[k]->order = static_cast<int>(k);
        sorted[k]->SetDepth(objectZSpacing * -static_cast<float>(k));
    }
}

void Scene2D::UpdateZORder(GroupNode* root, float spacing) {
    if (!root) return;
    std::vector<SceneGraph::Node*> leaves;
    // Depth first in child order, without recursion: the tree comes from data.
    std::vector<SceneGraph::Node*> stack;
    // Children are pushed last to first, so the first child is popped first and the leaves come
    // out in child order.
    for (size_t i = root->Children().size(); i-- > 0;)
        stack.push_back(root->Children()[i].get());
    while (!stack.empty()) {
        SceneGraph::Node* n = stack.back();
        stack.pop_back();
        if (auto* g = dynamic_cast<GroupNode*>(n)) {
            for (size_t i = g->Children().size(); i-- > 0;)
                stack.push_back(g->Children()[i].get());
        } else {
            leaves.push_back(n);
        }
    }
    if (leaves.empty()) return;
    // The leaves share one spacing without reaching its end: 4 leaves with a spacing of 1 get 0,
    // -0.25, -0.5 and -0.75, which leaves -1 to the next object. Groups take no share of their
    // own.
    const float step = spacing / static_cast<float>(leaves.size());
    for (size_t k = 0; k < leaves.size(); ++k)
        leaves[k]->SetDepth(-step * static_cast<float>(k));
}

void Scene2D::ApplyColor(SceneLayer& layer, SceneObject& object) {
    if (!object.root) return;
    // Colour and saturation are products, so a white layer with saturation 1 leaves the object as
    // it is, and 0.5 on both sides gives a saturation of 0.25. The overloads below repeat this for
    // one layer over the objects, or one object over the layers.
    platform::Color tint = layer.colour * object.colour;
    object.root->SetLayerColor(layer.Name(), tint, object.saturation * layer.saturation);
}

void Scene2D::ApplyColor(SceneLayer& layer) {
    if (!objects_) return;
    for (auto& [id, object] : *objects_)
        ApplyColor(layer, *object);
}

void Scene2D::ApplyColor(SceneObject& object) {
    for (auto& layer : layers_)
        ApplyColor(*layer, object);
}

// Per frame -------------------------------------------------------------------------------------------------

void Scene2D::UpdateModule(StoryTimeline&, float dt) { UpdateScene(dt); }

void Scene2D::UpdateScene(float dt) {
    if (auto* device = platform::RenderDevice::Current()) {
        // The screen size is polled each frame, and the layers are laid out again before the
        // objects update, so the objects work with the new layout.
        if (device->ScreenWidth() != screenWidth_ || device->ScreenHeight() != screenHeight_) {
            screenWidth_ = device->ScreenWidth();
            screenHeight_ = device->ScreenHeight();
            RefreshLayers();
        }
    }
    if (objects_) {
        try {
            for (auto& [id, object] : *objects_)
                object->Update(dt);
        } catch (...) {
            // A failing object ends this frame's updates only.
        }
    }
    // Stands outside the try block, so dragging goes on even when an object's update failed.
    if (dragEnabled_) UpdateDragging();
}

void Scene2D::UpdateDragging() {
    const auto& input = platform::Input::Current();
    platform::Vector2 pointer = input.mousePosition();
    // Release is handled first, then the held object follows the pointer, and a new press is
    // looked at last; a release and a press in the same frame can therefore end one drag and start
    // another.
    if (input.GetMouseButtonUp(0)) {
        draggedObjectId_.clear();
    } else if (!draggedObjectId_.empty()) {
        SceneObject* object = GetObject(draggedObjectId_);
        // The object may have been dropped or replaced since the last frame, which is why the id
        // is held and looked up again each time.
        if (!object || !object->root) {
            draggedObjectId_.clear();
        } else {
            platform::Vector2 p = ScreenToCanvas(pointer);
            // Subtracting the offset taken at the press keeps the object from jumping to the
            // pointer. Grabbed at canvas x 500 while standing at 420, the offset is 80, and moving
            // the pointer to 510 puts the object at 430.
            object->root->SetPosition({p.x - dragOffset_.x, p.y - dragOffset_.y});
            if (onObjectDragged_) onObjectDragged_(draggedObjectId_, object->root->GetPosition());
        }
    }
    platform::Camera* camera = mainCamera.Get();
    if (!input.GetMouseButtonDown(0) || !camera || !objects_) return;
    // A press outside the screen picks nothing; the borders themselves still count as inside.
    if (pointer.x < 0 || pointer.y < 0 || pointer.x > float(screenWidth_) || pointer.y > float(screenHeight_)) return;
    try {
        platform::Vector3 w = camera->ScreenToWorldPoint({pointer.x, pointer.y, 0});
        std::vector<std::pair<int, std::string>> byOrder;
        for (auto& [id, object] : *objects_)
            byOrder.emplace_back(object->order, id);
        // Highest order first, so where objects overlap the pick goes to the one that
        // UpdateDrawOrder gave the lowest depth.
        std::stable_sort(byOrder.begin(), byOrder.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [order, id] : byOrder) {
            SceneObject* object = GetObject(id);
            if (!object || !object->root || !object->root->HitTest({w.x, w.y})) continue;
            draggedObjectId_ = id;
            platform::Vector2 c = ScreenToCanvas(pointer);
            platform::Vector2 at = object->root->GetPosition();
            dragOffset_ = {c.x - at.x, c.y - at.y};
            break;
        }
    } catch (...) {
    }
}

platform::Vector2 Scene2D::ScreenToCanvas(platform::Vector2 screenPoint) const {
    for (const auto& layer : layers_) {
        platform::Camera* camera = layer->camera();
        if (!camera) continue;
        // Without a scene height the scale below would divide by zero, so the screen point is
        // returned unchanged.
        if (sceneHeight == 0) break;
        platform::Vector3 w = camera->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0});
        // orthographicSize is half the visible height, so s is the number of world units per
        // canvas pixel. World (0, 0) maps to the canvas centre: with size 5.4 and a 1920 x 1080
        // scene, s is 0.01 and world x 2 becomes 200 + 960 = 1160.
        float s = 2 * camera->orthographicSize / static_cast<float>(sceneHeight);
        return {w.x / s + static_cast<float>(sceneWidth) / 2, w.y / s + static_cast<float>(sceneHeight) / 2};
    }
    return screenPoint;
}

// Taps ------------------------------------------------------------------------------------------------------

bool Scene2D::OnInput(int x, int y, int, int) {
    if (!objects_) return false;
    platform::Camera* camera = mainCamera.Get();
    if (!camera) return false;
    SceneObject* taken = nullptr;
    for (auto& [id, object] : *objects_) {
        // Objects without a jump target let the tap pass, so false goes back to the caller unless
        // one with a target is hit. The first hit in table order takes the tap.
        if (!object->active() || !object->clickNextID) continue;
        try {
            platform::Vector3 w = camera->ScreenToWorldPoint({float(x), float(y), 0});
            if (object->root->HitTest({w.x, w.y})) {
                taken = object.get();
                break;
            }
        } catch (...) {
            // An object whose hit test fails is passed over.
        }
    }
    if (!taken) return false;
    // Copied before the reset destroys the string. The target is cleared before the jump, so it
    // serves for a single tap, and the object is not touched again once Jump has run.
    std::string target = *taken->clickNextID;
    taken->clickNextID.reset();
    Engine::Jump(target, true);
    return true;
}

// Optional interfaces ---------------------------------------------------------------------------------------

void Scene2D::SetEnabled(bool enabled) {
    if (platform::Entity* e = EntityOrNull()) e->SetActive(enabled);
}

void Scene2D::SetVisible(bool visible) {
    // Sets the same active flag as SetEnabled, so the last call of either one decides.
    if (platform::Entity* e = EntityOrNull()) e->SetActive(visible);
}

void Scene2D::SetCovered(bool covered) {
    // Only a camera drawing to the screen is covered; one with a target of its own draws on.
    platform::Camera* camera = sceneRenderCamera.Get();
    if (camera && !camera->targetTexture) camera->covered = covered;
}

int Scene2D::GetRenderDepth() {
    platform::Camera* camera = mainCamera.Get();
    // The fraction is cut off, so a depth of 1.5 reports 1; without a camera the depth is 0.
    return camera ? static_cast<int>(camera->depth) : 0;
}

void Scene2D::RenderInto(platform::RenderTexture& target) {
    // A zero step brings the scene up to date without advancing time. It must come before the size
    // change below, because UpdateScene puts the device's own size back.
    UpdateScene(0);
    platform::Camera* camera = sceneRenderCamera.Get();
    if (!camera) return;
    // The camera only borrows the texture for this one render.
    camera->targetTexture = std::shared_ptr<platform::RenderTexture>(std::shared_ptr<void>(), &target);
    bool relaid = false;
    // The layers are laid out for the target's size during this render, and for the device's size
    // again afterwards. A target of the same size skips both refreshes.
    if (target.width() != screenWidth_ || target.height() != screenHeight_) {
        screenWidth_ = target.width();
        screenHeight_ = target.height();
        RefreshLayers();
        relaid = true;
    }
    camera->Render();
    camera->targetTexture.reset();
    if (relaid) {
        auto* device = platform::RenderDevice::Current();
        // Without a device the size falls back to 0, so the next UpdateScene that finds a device
        // with a real size refreshes the layers again.
        screenWidth_ = device ? device->ScreenWidth() : 0;
        screenHeight_ = device ? device->ScreenHeight() : 0;
        RefreshLayers();
    }
}

EngineModule* Scene2D::Clone(platform::Transform& parent) {
    platform::Entity* self = EntityOrNull();
    if (!self) return nullptr;
    platform::Transform* root = layersRoot.Get();
    // The live layers are moved out from under this entity for a moment, so that cloning the
    // entity does not copy them. The reference is cleared as well, so the copy starts without a
    // root.
    if (root) root->SetParent(GetTransform().Parent());
    layersRoot.Reset();
    platform::Entity* copyEntity = self->GetWorld().Clone(*self, &parent.GetEntity());
    Scene2D* copy = copyEntity ? copyEntity->GetComponent<Scene2D>() : nullptr;
    if (copy) {
        platform::Entity* copyRoot =
            self->GetWorld().CreateEntity(root ? root->GetEntity().Name() : std::string("root"), copyEntity);
        // The copy's own root has to be set before its layers are built, because SetupLayersImpl
        // creates them under layersRoot. The copy gets layers from the same descriptions but no
        // objects.
        copy->layersRoot = &copyRoot->GetTransform();
        copy->SetupLayersImpl(layerDescriptions_);
    }
    // Stands outside the check on copy, so the original gets its layers back even when cloning
    // failed.
    if (root) {
        root->SetParent(&GetTransform());
        layersRoot = root;
    }
    return copy;
}

std::shared_ptr<EngineHook> Scene2D::CaptureState() {
    auto state = std::make_shared<DescriptionsState>();
    // The state holds the description table alone; layers, objects and the camera are not part of
    // it.
    state->table = descriptions_;
    return state;
}

void Scene2D::RestoreState(std::shared_ptr<EngineHook> state) {
    // A null state or one of another type fails the cast and leaves the current table in place.
    if (auto* s = dynamic_cast<DescriptionsState*>(state.get())) descriptions_ = s->table;
}

// Assets ----------------------------------------------------------------------------------------------------

void Scene2D::UseAssets(std::shared_ptr<AssetBatchLoader> batch) {
    lastAssets_ = batch ? batch->Serial() : 0;
    // Held weakly, so the scene does not keep a batch alive. The serial stored beside it lets
    // LastBatch tell whether it still has the same load.
    lastBatch_ = batch;
}

void Scene2D::UseSource(AssetSource& assets) {
    lastAssets_ = assets.Serial();
    lastBatch_ = assets.Share();
}

std::shared_ptr<AssetBatchLoader> Scene2D::LastBatch() const {
    auto batch = lastBatch_.lock();
    // Returns null both for a batch that is gone and for one whose serial has changed since it was
    // recorded.
    if (!batch || batch->Serial() != lastAssets_) return nullptr;
    // UseSource accepts other kinds of asset source too; for those the cast gives null.
    return std::dynamic_pointer_cast<AssetBatchLoader>(batch);
}

} // namespace narravel::player
