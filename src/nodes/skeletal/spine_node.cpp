/*
 * Puts a Spine skeleton into a scene layer as an entity and drives its pose, skin, colour and
 * bounds. Preload requests the skeleton data, Create fetches it under the same paths, builds the
 * entity and wraps it in a Node that the parent owns. The Node's methods reach the entity through
 * object_ and do nothing useful once it is gone. Timed animation keeps its track entry in
 * currentEntry_ between calls, while skin changes and the track form end in ForceApply, so their
 * result shows at once.
 */
#include "nodes/skeletal/spine_node.h"

#include <stdexcept>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "platform/core/world.h"
#include "platform/gfx/renderer.h"

namespace narravel::player::scene2dnodes {
namespace {

using platform::Material;
using platform::spine::SkeletonAnimation;

} // namespace

// --- SpineNode (factory) ---------------------------------------------------------------------------

void SpineNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    // The shader goes into the loader's static field before the request, because the loader reads
    // it when it makes the page materials. A null _shader makes the loader fall back to
    // kDefaultShader.
    sink.RetainRecent<SpineSkeletonLoader>(KeepCount);
    SpineSkeletonLoader::pageShader = _shader;
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d) return;
    sink.Request<SpineSkeletonLoader>(d->path, {d->atlasPath});
}

SceneGraph::Node* SpineNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                    GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("SpineNode: the description is not a Spine description");
    if (!parent) throw std::invalid_argument("SpineNode: no parent node");
    platform::Transform* layer = parent->GetOrAdd(d->layer);
    if (!layer) return nullptr;
    // The path and the atlas list must match those Preload requested, or the prepared data is not
    // found. Missing data gives a null node rather than an exception; exceptions are kept for
    // wrong arguments.
    auto data = assets ? assets->Get<platform::spine::SkeletonData>(d->path, {d->atlasPath}) : nullptr;
    if (!data) return nullptr;
    std::vector<std::shared_ptr<Material>> materials;
    for (const auto& atlas : data->Atlases())
        if (atlas)
            for (const auto& m : atlas->Materials())
                materials.push_back(m);
    platform::Entity* object = layer->GetWorld().CreateEntity(d->id, &layer->GetEntity());
    object->SetLayer(layer->GetEntity().Layer());
    auto* animation = object->AddComponent<SkeletonAnimation>();
    // No Node exists yet to own the entity, so a failed start has to destroy it here or an empty
    // object would stay under the layer.
    if (!animation->Initialize(data)) {
        object->Destroy();
        return nullptr;
    }
    animation->Advance(0);
    auto* node = new Node(parent, object, std::move(materials), d); // owned by parent
    if (!d->skin.empty()) node->SelectSkin(d->skin);
    if (!d->animation.empty()) static_cast<SceneGraph::Node*>(node)->Animate(d->animation, -1);
    return node;
}

// --- SpineNode::Node -------------------------------------------------------------------------------

SpineNode::Node::Node(GroupNode* parent, platform::Entity* object, std::vector<std::shared_ptr<Material>> materials,
                      std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), object_(object), description_(std::move(description)),
      materials_(std::move(materials)) {
    if (parent) parent->AddChild(this);
}

// After Release object_ is empty, so the entity is not destroyed a second time.
SpineNode::Node::~Node() {
    if (platform::Entity* o = object_.Get()) o->Destroy();
}

// Looked up on every call instead of being stored, so callers get null, not a stale pointer, once
// the entity is gone. Every caller has to test for that.
SkeletonAnimation* SpineNode::Node::skeleton() const {
    platform::Entity* o = object_.Get();
    return o ? o->GetComponent<SkeletonAnimation>() : nullptr;
}

void SpineNode::Node::SetDepth(float z) {
    if (platform::Entity* o = object_.Get()) {
        platform::Transform& t = o->GetTransform();
        platform::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, z});
    }
}

void SpineNode::Node::SetActive(bool active) {
    if (platform::Entity* o = object_.Get()) o->SetActive(active);
}

void SpineNode::Node::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    if (layer != description_->layer) return;
    SceneGraph::TintMaterials(materials_, tint, saturation, saturationEnabled_);
    // The mesh draws with copies of the page materials taken when it is built: a character standing
    // still would keep its old colour.
    if (SkeletonAnimation* anim = skeleton()) anim->RebuildMesh();
}

// A negative t starts a fresh looping entry on each call, so repeating it restarts the animation.
// Otherwise one frozen entry is kept and moved to the wanted time, which lets a command call this
// every frame with a growing t without setting the animation anew. An unknown name leaves the
// current pose alone.
void SpineNode::Node::Animate(const std::string& name, float t) {
    SkeletonAnimation* anim = skeleton();
    if (!anim) return;
    auto& state = *anim->state();
    // An empty name stops every track, including those started by the track form. currentEntry_ is
    // dropped with them, since a later timed call would otherwise move an entry that no longer
    // plays.
    if (name.empty()) {
        state.ClearTracks();
        currentEntry_.reset();
        return;
    }
    const platform::spine::Animation* animation = anim->skeleton()->data().FindAnimation(name);
    if (!animation) return;
    try {
        if (t < 0) {
            currentEntry_ = state.SetAnimation(0, *animation, true);
            return;
        }
        // A looping entry left by a negative t cannot be reused even under the same name: it runs
        // by itself. The new entry gets timeScale 0, so the per-frame advance does not carry it
        // away from the time set below.
        if (!currentEntry_ || currentEntry_->animation().name != name || currentEntry_->loop) {
            currentEntry_ = state.SetAnimation(0, *animation, false);
            currentEntry_->timeScale = 0;
        }
    } catch (const std::exception& e) {
        platform::Log::Info(std::string("Unable to set spine animation: ") + e.what());
        if (t < 0 || !currentEntry_) return;
    }
    // For an animation 2 seconds long, t = 0.25 gives trackTime 0.5. Advance(0) then applies that
    // pose without letting time pass.
    currentEntry_->trackTime = currentEntry_->animation().duration * t;
    anim->Advance(0);
}

void SpineNode::Node::Animate(const std::string& name, int track, float /*weight*/, float speed, float mix, bool loop) {
    SkeletonAnimation* anim = skeleton();
    if (!anim || name.empty()) return;
    const platform::spine::Animation* animation = anim->skeleton()->data().FindAnimation(name);
    if (!animation) return;
    auto current = anim->state()->GetCurrent(track);
    // A loop already running on this track is adjusted in place and keeps its position; setting it
    // again would make it jump back to the start. A call without loop always takes the path below
    // and plays from the beginning.
    if (loop && current && current->animation().name == name) {
        current->mixDuration = mix;
        current->timeScale = speed;
        current->loop = true;
        ForceApply();
        return;
    }
    try {
        auto entry = anim->state()->SetAnimation(track, *animation, loop);
        entry->mixDuration = mix;
        entry->timeScale = speed;
        ForceApply();
    } catch (const std::exception& e) {
        platform::Log::Info(std::string("Unable to set spine animation: ") + e.what());
    }
}

// A skin name rejected with invalid_argument is only logged, and the pose is applied again all the
// same.
void SpineNode::Node::SelectSkin(const std::string& skin) {
    SkeletonAnimation* anim = skeleton();
    if (!anim) return;
    try {
        anim->skeleton()->SetSkin(skin);
    } catch (const std::invalid_argument& e) {
        platform::Log::Info("Unable to set spine skin " + skin + " " + e.what());
    }
    ForceApply();
}

void SpineNode::Node::ForceApply() {
    SkeletonAnimation* anim = skeleton();
    if (!anim) return;
    try {
        // The slots go back to the setup pose first, so attachments left by an earlier skin or
        // animation do not linger, and the animation state is applied on top. In the other order
        // the reset would wipe out what the animation had just set on the slots.
        anim->skeleton()->SetSlotsToSetupPose();
        anim->state()->Apply(*anim->skeleton());
        anim->Advance(0.001f);
        anim->RebuildMesh();
    } catch (const std::exception& e) {
        // Every runtime failure is caught here, not only invalid arguments: a failed pose must not end
        // the scene command that asked for it.
        platform::Log::Info(std::string("Unable to force apply spine state ") + e.what());
    }
}

bool SpineNode::Node::GetBounds(platform::Bounds& box) {
    platform::Entity* o = object_.Get();
    auto* renderer = o ? o->GetComponent<platform::MeshRenderer>() : nullptr;
    // An inactive ancestor counts as hidden too. The box is cleared on failure so that a caller
    // who ignores the result does not work with old bounds.
    if (!o || !renderer || !o->ActiveInHierarchy()) {
        box = {};
        return false;
    }
    box = renderer->WorldBounds();
    return true;
}

bool SpineNode::Node::HitTest(platform::Vector2 p) {
    platform::Bounds box;
    if (!GetBounds(box)) return false;
    platform::Vector3 lo = box.min(), hi = box.max();
    // The edges belong to the box and z is ignored: for a box from (0,0) to (2,3) the point (2,3)
    // hits and (2.1,1) misses. Transparent parts inside the box hit as well.
    return p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y;
}

std::optional<std::vector<std::string>> SpineNode::Node::GetLayers() {
    return std::vector<std::string>{description_->layer};
}

void SpineNode::Node::Release() {
    if (platform::Entity* o = object_.Get()) {
        o->SetActive(false);
        o->Destroy();
    }
    // With object_ empty, later calls on this node find no entity and return early, and the
    // destructor has nothing left to destroy.
    object_.Reset();
    currentEntry_.reset();
}

} // namespace narravel::player::scene2dnodes
