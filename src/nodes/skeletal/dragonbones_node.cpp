/*
 * Builds DragonBones characters and poses, tints, re-skins and hit-tests them. Create turns loaded
 * JSON and textures into materials and an armature through one shared factory, using a temporary
 * name that is unregistered before the node exists. Afterwards Animate sets timed poses, while
 * Update moves free-running ones and applies queued slot displays. The armature is looked up
 * through the display entity at each use, so it becomes null once that entity is gone. Release
 * gives up the entity and materials while the node object itself remains.
 */
#include "nodes/skeletal/dragonbones_node.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/renderer.h"

namespace narravel::player::scene2dnodes {
namespace {

namespace db = platform::dragonbones;
using platform::Material;

constexpr const char* kTempData = "_tmpID";
// A name of its own lets ApplySkin ask the factory for exactly the skin's atlases.
constexpr const char* kTempSkinData = "_tmpSkinID";

// Whatever happens while building, nothing stays registered under the temporary data name.
struct TemporaryRegistration {
    std::string name;
    ~TemporaryRegistration() {
        DragonbonesNode::Factory().RemoveTextureAtlasData(name);
        DragonbonesNode::Factory().RemoveDragonBonesData(name);
    }
};

std::shared_ptr<platform::Shader> ShaderOr(const std::shared_ptr<platform::Shader>& shader) {
    return shader ? shader : platform::Shader::Find(DragonbonesNode::kDefaultShader);
}

} // namespace

// --- DragonbonesNode (factory) ---------------------------------------------------------------------

db::DragonBonesFactory& DragonbonesNode::Factory() {
    static db::DragonBonesFactory factory;
    return factory;
}

namespace {
// Assigns a fresh factory into the existing object, so references obtained from Factory() stay
// valid.
const bool kFactoryStatics =
    platform::Statics::Join("nodes.dragonbones.factory", [] { DragonbonesNode::Factory() = db::DragonBonesFactory(); });
} // namespace

// Gives one material per atlas, in the same order, or an empty set on failure. Callers compare the
// sizes: 0 of 2 is a failure, while 0 of 0 is a character without atlases.
DragonbonesNode::Materials
DragonbonesNode::CreateMaterials(const std::string& dataName, const std::shared_ptr<platform::Shader>& shader,
                                 const std::vector<std::pair<JsonPtr, std::shared_ptr<platform::Texture>>>& atlases) {
    Materials materials;
    try {
        for (const auto& [json, texture] : atlases) {
            std::string error = "no atlas JSON";
            auto atlas = json ? db::TextureAtlasData::FromJson(*json, dataName, error) : nullptr;
            if (!atlas) throw std::runtime_error(error);
            auto material = std::make_shared<Material>(shader);
            material->SetMainTexture(texture);
            // A page size below 2 counts as not given and is taken from the texture: width 0 with
            // a texture 1024 wide becomes 1024.
            if (atlas->page.width < 2 && texture) atlas->page.width = texture->width();
            if (atlas->page.height < 2 && texture) atlas->page.height = texture->height();
            // The texture belongs to the loaded asset, while the registration under dataName is
            // only temporary; releasing the atlas data must leave the texture alone.
            atlas->keepTextureOnRelease = true;
            atlas->page.texture = texture;
            atlas->page.material = material;
            Factory().AddTextureAtlasData(dataName, atlas);
            materials.push_back(std::move(material));
        }
    } catch (const std::exception& e) {
        // No half-made set: the caller gets nothing, and nothing made here stays registered.
        platform::Log::Warning(std::string("DragonBones: unable to read an atlas: ") + e.what());
        Factory().RemoveTextureAtlasData(dataName);
        DestroyMaterials(materials);
    }
    return materials;
}

// Detaches the textures without destroying them. An atlas page may share ownership of a material,
// so clearing the vector alone might leave the texture referenced.
void DragonbonesNode::DestroyMaterials(Materials& materials) {
    for (const auto& m : materials)
        if (m) m->SetMainTexture(nullptr);
    materials.clear();
}

void DragonbonesNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    sink.RetainRecent<DragonBonesDataLoader>(dataRetainCount);
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d) return;
    // The path and atlas paths form the key under which Create fetches the data, so both places
    // must pass the same values.
    sink.Request<DragonBonesDataLoader>(d->path, d->atlasPaths);
}

// A wrong description or a missing parent throws; a missing layer, missing data or a failed build
// returns null. The entity is made last, so a failed build has only materials to undo.
SceneGraph::Node* DragonbonesNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                          GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("DragonbonesNode: the description is not a DragonBones description");
    if (!parent) throw std::invalid_argument("DragonbonesNode: no parent node");
    platform::Transform* layer = parent->GetOrAdd(d->layer.value_or(std::string()));
    if (!layer) return nullptr;
    auto data = assets ? assets->Get<DragonBonesData>(d->path, d->atlasPaths) : nullptr;
    if (!data || !data->armature) return nullptr;

    std::shared_ptr<db::Armature> armature;
    Materials materials;
    {
        // Declared first in the block, so its destructor clears the registrations on the early
        // returns as well as at the normal end.
        TemporaryRegistration temporary{kTempData};
        materials = CreateMaterials(kTempData, ShaderOr(_shader), data->atlases);
        if (materials.size() != data->atlases.size()) return nullptr;
        std::string error;
        auto skeleton = db::DragonBonesData::FromJson(*data->armature, kTempData, error);
        if (!skeleton) {
            platform::Log::Warning("DragonBones: unable to read " + d->path + ": " + error);
            DestroyMaterials(materials);
            return nullptr;
        }
        Factory().AddDragonBonesData(kTempData, skeleton);
        // A name given in the description wins even when it is empty, in which case no armature is
        // built and Create returns null. Without one, the first armature in the data is used.
        std::string name =
            d->armature ? *d->armature : (skeleton->armatureNames.empty() ? std::string() : skeleton->armatureNames[0]);
        if (name.empty() && !d->armature) platform::Log::Warning("DragonBones: " + d->path + " names no armature");
        if (!name.empty()) {
            try {
                armature = Factory().BuildArmature(name, kTempData);
            } catch (const std::exception& e) {
                platform::Log::Warning(std::string("DragonBones: unable to build armature ") + name + ": " + e.what());
                armature.reset();
            }
        }
    }
    if (!armature) {
        DestroyMaterials(materials);
        return nullptr;
    }
    platform::Entity* object = layer->GetWorld().CreateEntity(d->id, &layer->GetEntity());
    auto* display = object->AddComponent<db::ArmatureDisplay>();
    display->Initialize(std::move(armature));
    auto* node = new Node(parent, object, std::move(materials), d); // owned by parent
    node->SetLayer(layer->GetEntity().Layer());
    // A negative time asks for free play, which Update then carries forward.
    if (d->animation && !d->animation->empty()) static_cast<SceneGraph::Node*>(node)->Animate(*d->animation, -1);
    return node;
}

// --- DragonbonesNode::Node -------------------------------------------------------------------------

DragonbonesNode::Node::Node(GroupNode* parent, platform::Entity* display, Materials materials,
                            std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), display_(display), materials_(std::move(materials)),
      description_(std::move(description)), layer_(description_->layer) {
    if (parent) parent->AddChild(this);
    // Recorded before any skin is applied. ApplySkin rebuilds the atlas list from these, so skins
    // replace each other and do not pile up.
    if (db::Armature* a = armature()) baseAtlases_ = a->atlases();
    BuildInteractionStates();
}

// After Release the handle is empty, so the entity is not destroyed a second time.
DragonbonesNode::Node::~Node() {
    if (platform::Entity* o = display_.Get()) o->Destroy();
}

db::ArmatureDisplay* DragonbonesNode::Node::display() const {
    platform::Entity* o = display_.Get();
    return o ? o->GetComponent<db::ArmatureDisplay>() : nullptr;
}

db::Armature* DragonbonesNode::Node::armature() const {
    db::ArmatureDisplay* d = display();
    return d ? d->armature() : nullptr;
}

// Compares addresses and never reads the remembered pointer until it is found among the live
// states. Other methods should go through here and not use animationState_ directly.
db::AnimationState* DragonbonesNode::Node::animationState() const {
    db::Armature* a = armature();
    if (!a || !animationState_) return nullptr;
    // The runtime drops states that are stopped or faded out; a kept pointer counts only while it lives.
    for (const auto& s : a->animation().states())
        if (s.get() == animationState_) return animationState_;
    return nullptr;
}

// A dt of 0 leaves the time where it is and only re-poses, which the callers use after changing
// the time, the displays or the skin.
void DragonbonesNode::Node::AdvanceArmature(float dt) {
    if (db::ArmatureDisplay* d = display()) d->AdvanceTime(dt);
}

void DragonbonesNode::Node::SetDepth(float z) {
    if (platform::Entity* o = display_.Get()) {
        platform::Transform& t = o->GetTransform();
        platform::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, z});
    }
}

void DragonbonesNode::Node::SetActive(bool active) {
    if (platform::Entity* o = display_.Get()) o->SetActive(active);
}

// Sets the entity's numeric layer on the display and all its descendants; the named layer in
// layer_ is a separate thing and stays as it is.
void DragonbonesNode::Node::SetLayer(int renderLayer) {
    std::vector<platform::Entity*> stack;
    if (platform::Entity* o = display_.Get()) stack.push_back(o);
    while (!stack.empty()) {
        platform::Entity* e = stack.back();
        stack.pop_back();
        e->SetLayer(renderLayer);
        for (platform::Entity* child : e->Children())
            stack.push_back(child);
    }
}

void DragonbonesNode::Node::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    if (!layer_ || layer != *layer_) return;
    // Remembered even when no skin is on, so that ApplySkin can give the same colour to materials
    // made later.
    tint_ = tint;
    saturation_ = saturation;
    SceneGraph::TintMaterials(materials_, tint, saturation, saturationEnabled_);
    SceneGraph::TintMaterials(skinMaterials_, tint, saturation, saturationEnabled_);
    // The mesh draws with copies of the page materials taken when it is built: a character standing
    // still would keep its old colour.
    if (db::ArmatureDisplay* d = display()) d->RebuildMesh();
}

// An empty name stops playback and an unknown one changes nothing. A negative t plays freely;
// otherwise t is a fraction of the total time. With t = 0.25 and a total of 4, the target is 1:
// from 0.4 the armature advances by 0.6, from 3 the time is set back to 1 and the pose refreshed.
void DragonbonesNode::Node::Animate(const std::string& name, float t) {
    db::Armature* a = armature();
    if (!a) return;
    if (name.empty()) {
        a->animation().Stop();
        return;
    }
    if (!a->animation().HasAnimation(name)) return;
    if (t < 0) {
        animationState_ = a->animation().Play(name, -1);
        freePlay_ = true;
        return;
    }
    freePlay_ = false;
    db::AnimationState* state = animationState();
    // An existing state is reused only when it plays this animation a counted number of times. An
    // endless one is replaced by a single play, since Update would otherwise keep moving the timed
    // pose.
    if (!state || state->name != name || state->playTimes < 1) state = animationState_ = a->animation().Play(name, 1);
    if (!state) return;
    const float target = state->totalTime * t;
    const float current = state->currentTime();
    if (current > target) {
        state->SetCurrentTime(target);
        AdvanceArmature(0);
    } else {
        AdvanceArmature(target - current);
    }
}

// Queued displays go first so that the advance below already poses them. With dt = 0 this applies
// the queue without moving time, which HitTest and ApplySkin rely on.
void DragonbonesNode::Node::Update(float dt) {
    if (displaysDirty_) ApplyPendingDisplays();
    db::AnimationState* state = animationState();
    // Endless plays run with the frames, and so do counted ones played freely until they end (left to
    // Animate alone they would stand on their first frame); timed poses move only through Animate.
    if (state && (state->playTimes <= 0 || (freePlay_ && !state->isCompleted()))) AdvanceArmature(dt);
    if (!interactionStates_) return;
    RunInputPhase();
    RunSpringPhase(dt);
}

void DragonbonesNode::Node::ApplyPendingDisplays() {
    db::Armature* a = armature();
    bool changed = false;
    if (a) {
        for (const auto& [slotName, displayName] : pendingDisplays_) {
            db::Slot* slot = a->GetSlot(slotName);
            if (!slot) continue;
            const auto* table = GetSlotDisplays();
            if (!table) continue;
            auto entry = table->find(slotName);
            if (entry == table->end()) continue;
            // A display name that the slot does not list leaves -1, which in DragonBones means
            // that the slot shows nothing.
            int index = -1;
            for (size_t i = 0; i < entry->second.size(); ++i)
                if (entry->second[i] == displayName) {
                    index = int(i);
                    break;
                }
            a->SetDisplayIndex(*slot, index);
            changed = true;
        }
    }
    // Requests for a missing armature or an unknown slot are dropped here too and are not tried
    // again.
    pendingDisplays_.clear();
    if (changed) {
        // Re-pose so the new displays take the animation's current deforms and colours.
        db::AnimationState* state = animationState();
        if (!state) {
            AdvanceArmature(1);
        } else {
            const float t0 = state->currentTime();
            // The time is moved away and then put back. At t0 = 1.5 it goes to 0 and returns; at
            // t0 = 0 setting it to 0 would change nothing, so the armature advances by half the
            // animation first.
            if (t0 > 0.01f) {
                state->SetCurrentTime(0);
                AdvanceArmature(0);
            } else {
                AdvanceArmature(state->totalTime * 0.5f);
            }
            state->SetCurrentTime(t0);
            // A counted play may be standing still, so it is posed again at t0 here. An endless
            // one gets its pose from the advance that follows in Update.
            if (state->playTimes >= 1) AdvanceArmature(0);
        }
    }
    displaysDirty_ = false;
}

// Covers the display entity and its direct children, not deeper levels. The box is reset first, so
// on false it holds the default value.
bool DragonbonesNode::Node::GetBounds(platform::Bounds& box) {
    box = {};
    platform::Entity* o = display_.Get();
    if (!o || !o->ActiveInHierarchy()) return false;
    bool found = false;
    auto take = [&](platform::Entity* e) {
        auto* r = e->GetComponent<platform::MeshRenderer>();
        if (!r) return;
        box = found ? box.Union(r->WorldBounds()) : r->WorldBounds();
        found = true;
    };
    take(o);
    for (platform::Entity* child : o->Children())
        take(child);
    return found;
}

// Tests the bounding box first and renders only when the point lies inside it, because drawing and
// reading back a pixel is much more costly.
bool DragonbonesNode::Node::HitTest(platform::Vector2 p) {
    platform::Bounds box;
    if (!GetBounds(box)) return false;
    const platform::Vector3 lo = box.min(), hi = box.max();
    // Written as a negated inside test, so a NaN coordinate counts as a miss.
    if (!(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y)) return false;
    Update(0);
    platform::Entity* o = display_.Get();
    auto* renderer = o ? o->GetComponent<platform::MeshRenderer>() : nullptr;
    if (!renderer) return false;
    std::vector<platform::DrawItem> items;
    renderer->CollectDrawItems(items);
    if (items.empty()) return false;
    auto target = platform::RenderTexture::GetTemporary(1, 1);
    if (!target) return false;
    // A view of a quarter of a scene unit around the point, so one pixel answers for the point alone.
    platform::ViewSetup view;
    view.target = target.get();
    view.clearFlags = platform::CameraClearFlags::SolidColor;
    view.backgroundColor = platform::Color::Clear();
    view.orthographicSize = 0.125f;
    view.aspect = 1;
    view.nearClipPlane = 0.01f;
    // Leaves room on both sides of the box: for z from 0 to 4 the camera stands at -100 and the
    // far plane at distance 208 reaches z = 108.
    view.farClipPlane = 2 * (hi.z - lo.z) + 200;
    view.cameraToWorld = platform::Matrix4x4::Translate({p.x, p.y, lo.z - 100});
    platform::Graphics::Render(view, std::move(items));
    std::vector<platform::Color32> px = target->ReadPixels();
    platform::RenderTexture::ReleaseTemporary(target);
    // The background is fully transparent, so any alpha above 0 comes from the character; a point
    // over a transparent part of a picture misses.
    return !px.empty() && px[0].a > 0;
}

std::optional<std::vector<std::string>> DragonbonesNode::Node::GetLayers() {
    if (!layer_) return std::nullopt;
    return std::vector<std::string>{*layer_};
}

// The entity is switched off before the materials lose their textures, so it is not drawn without
// them. With no armature, interaction states or materials left, later calls to Update, Animate and
// ApplySkin find nothing to work on.
void DragonbonesNode::Node::Release() {
    if (platform::Entity* o = display_.Get()) {
        o->SetActive(false);
        o->Destroy();
    }
    display_.Reset();
    animationState_ = nullptr;
    interactionStates_.reset();
    DestroyMaterials(materials_);
    DestroyMaterials(skinMaterials_);
    appliedSkin_.reset();
    skinData_.reset();
    baseAtlases_.clear();
}

platform::Vector2 DragonbonesNode::Node::GetBonePosition(const std::string& boneName) {
    db::Armature* a = armature();
    db::Bone* bone = a ? a->GetBone(boneName) : nullptr;
    platform::Entity* o = display_.Get();
    if (!bone || !o) return {0, 0};
    // The bone's global position is in armature space; it is converted to the entity's local space
    // first and only then to the world.
    platform::Vector2 local = db::Armature::ToLocal({bone->globalX, bone->globalY});
    platform::Vector3 w = o->GetTransform().TransformPoint({local.x, local.y, 0});
    return {w.x, w.y};
}

// Built on the first call that finds an armature with a default skin, then kept. A null result is
// not remembered, so a later call tries again.
const std::map<std::string, std::vector<std::string>>* DragonbonesNode::Node::GetSlotDisplays() {
    if (slotDisplays_) return &*slotDisplays_;
    db::Armature* a = armature();
    if (!a || !a->data().defaultSkin) return nullptr;
    const db::SkinData& skin = *a->data().defaultSkin;
    auto& table = slotDisplays_.emplace();
    for (const db::Slot& slot : a->slots()) {
        const auto* displays = skin.GetDisplays(slot.name());
        if (!displays) continue;
        auto& names = table[slot.name()];
        // Null displays are kept as empty names because a position in the list serves as the
        // display index: for "a", null, "b" the index of "b" must stay 2.
        for (const auto& display : *displays)
            names.push_back(display ? display->name : std::string());
    }
    return &table;
}

// Several requests for one slot before the next Update collapse into the last one.
void DragonbonesNode::Node::SetSlotDisplay(const std::string& slot, const std::string& display) {
    pendingDisplays_[slot] = display;
    displaysDirty_ = true;
}

// Everything that can fail happens before the armature is changed, so an unreadable skin leaves
// the current look in place.
void DragonbonesNode::Node::ApplySkin(const std::shared_ptr<const DragonBonesData>& skin) {
    if (materials_.empty() || !skin || !skin->armature) return;
    // Applying the skin that is on again (a sequence shows its skin node every frame) changes nothing.
    if (skin == appliedSkin_) return;
    std::shared_ptr<platform::Shader> shader = materials_.front() ? materials_.front()->shader() : nullptr;
    db::Armature* a = armature();
    if (!shader || !a) return;
    // Applies slot displays still waiting in the queue before the skin is exchanged.
    Update(0);
    Materials made;
    std::shared_ptr<const db::SkinData> skinData;
    std::vector<std::shared_ptr<const db::TextureAtlasData>> skinAtlases;
    {
        TemporaryRegistration temporary{kTempSkinData};
        made = CreateMaterials(kTempSkinData, shader, skin->atlases);
        if (made.size() != skin->atlases.size()) return;
        std::string error;
        auto data = db::DragonBonesData::FromJson(*skin->armature, kTempSkinData, error);
        // Only the default skin of the first armature in the data is used; other armatures are
        // ignored.
        if (data && !data->armatures.empty()) skinData = data->armatures.front()->defaultSkin;
        if (!skinData) {
            platform::Log::Warning("DragonBones: the skin data has no skin" + (error.empty() ? "" : ": " + error));
            DestroyMaterials(made);
            return;
        }
        // Has to be fetched inside this block, since the registration under the temporary name
        // ends with it.
        skinAtlases = Factory().TextureAtlases(kTempSkinData);
        skinData_ = data;
    }
    // The new skin's pictures come first; the previous skin's atlases and materials go.
    std::vector<std::shared_ptr<const db::TextureAtlasData>> atlases = skinAtlases;
    // With base atlas A and skin atlas S the list is S, A; a following skin T gives T, A.
    for (const auto& atlas : baseAtlases_)
        atlases.push_back(atlas);
    a->SetAtlases(std::move(atlases));
    db::DragonBonesFactory::ReplaceSkin(*a, *skinData, false);
    AdvanceArmature(0);
    // The old skin's materials are given up only after the new skin is in place and posed, so the
    // armature is not left drawing with detached textures.
    DestroyMaterials(skinMaterials_);
    skinMaterials_ = std::move(made);
    appliedSkin_ = skin;
    // New materials start without the layer's colour; if SetLayerColor has run before, its last
    // values are applied here.
    if (tint_) SceneGraph::TintMaterials(skinMaterials_, *tint_, saturation_, saturationEnabled_);
}

} // namespace narravel::player::scene2dnodes
