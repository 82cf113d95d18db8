/*
 * Keeps the entity hierarchy, its active state and the attached components. Parent pointers and
 * ordered child lists mirror each other, with parentless entities listed in the world's roots_, so
 * SetParent changes both sides together. SetActive and SetParent both end in
 * UpdateActiveInHierarchy, which tells the world only when the effective flag really changes.
 * Attach takes ownership of a component and passes behaviours on to the world.
 */
#include "platform/core/entity.h"

#include <algorithm>
#include <typeinfo>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace narravel::platform {

Entity::Entity(World& world, std::string name) : world_(&world), name_(std::move(name)) {
    // Attach refuses a transform, so the constructor places the entity's only one itself.
    auto transform = std::make_unique<Transform>();
    transform_ = transform.get();
    transform->entity_ = this;
    components_.push_back(std::move(transform));
}

Entity::~Entity() = default;

std::string Entity::Path() const {
    std::string path = name_;
    for (const Entity* p = parent_; p; p = p->parent_)
        path = p->name_ + "/" + path;
    return path;
}

void Entity::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void Entity::UpdateActiveInHierarchy() {
    // Reads the parent's cached flag instead of walking all ancestors, so a parent must be updated
    // before its children.
    bool now = activeSelf_ && (!parent_ || parent_->activeInHierarchy_);
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    if (now)
        world_->Activate(*this);
    else
        world_->Deactivate(*this);
}

bool Entity::SetParent(Entity* parent, bool keepWorld) {
    if (parent == parent_) return true;
    if (parent && parent->world_ != world_) {
        Log::Error("Entity::SetParent: \"" + name_ + "\" and its new parent belong to different worlds");
        return false;
    }
    if (parent && parent->IsChildOf(this)) {
        Log::Error("Entity::SetParent: \"" + name_ + "\" cannot become a child of itself or its descendant");
        return false;
    }
    Transform& t = *transform_;
    Vector3 worldPosition, worldScale;
    Quaternion worldRotation;
    // The world pose is read before relinking, while the transform still resolves against the old
    // parent.
    if (keepWorld) {
        worldPosition = t.Position();
        worldRotation = t.Rotation();
        worldScale = t.LossyScale();
    }
    std::vector<Entity*>& from = parent_ ? parent_->children_ : world_->roots_;
    from.erase(std::find(from.begin(), from.end(), this));
    parent_ = parent;
    (parent ? parent->children_ : world_->roots_).push_back(this);
    // Moving under a parent whose destruction is pending makes this whole subtree share that fate.
    if (parent && parent->IsDestroying()) world_->MarkSubtreeDestroying(*this);

    // The cached world matrix belonged to the old parent: dirty the subtree even if this one looked dirty.
    t.dirty_ = false;
    t.MarkDirty();
    if (keepWorld) {
        Transform* p = parent ? parent->transform_ : nullptr;
        t.localPosition_ = p ? p->InverseTransformPoint(worldPosition) : worldPosition;
        t.AssignRotation(p ? p->Rotation().Inverse() * worldRotation : worldRotation);
        Vector3 ps = p ? p->LossyScale() : Vector3::One();
        // Per axis, the local scale is the world scale divided by the parent's: 6 under a parent
        // scale of 2 gives 3. Where the parent's scale is 0, the world value is used undivided.
        auto div = [](float a, float b) { return b != 0 ? a / b : a; };
        t.localScale_ = {div(worldScale.x, ps.x), div(worldScale.y, ps.y), div(worldScale.z, ps.z)};
        t.dirty_ = false;
        t.MarkDirty();
    }
    // Comes last, so that behaviours woken or disabled by the change see the new parent and the
    // final pose.
    UpdateActiveInHierarchy();
    return true;
}

size_t Entity::SiblingIndex() const {
    const std::vector<Entity*>& list = parent_ ? parent_->children_ : world_->roots_;
    return static_cast<size_t>(std::find(list.begin(), list.end(), this) - list.begin());
}

void Entity::SetSiblingIndex(size_t index) {
    std::vector<Entity*>& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    list.erase(it);
    // Clamped after the erase, so the index counts positions without this entity: in a list of 4,
    // index 9 becomes 3, the end.
    index = std::min(index, list.size());
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), this);
}

bool Entity::IsChildOf(const Entity* ancestor) const {
    for (const Entity* e = this; e; e = e->parent_)
        if (e == ancestor) return true;
    return false;
}

Entity* Entity::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Entity* at = this;
    while (at) {
        // Each round consumes one segment. For "a/b" that is "a", then "b", where no slash is left
        // and the loop ends. A trailing slash, as in "a/", leaves an empty segment and gives null.
        size_t slash = path.find('/');
        std::string_view segment = path.substr(0, slash);
        if (segment.empty()) return nullptr;
        const Entity* next = nullptr;
        for (const Entity* c : at->children_)
            if (c->name_ == segment) {
                next = c;
                break;
            }
        at = next;
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return const_cast<Entity*>(at);
}

Component* Entity::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    if (dynamic_cast<Transform*>(c)) {
        Log::Error("Entity::AddComponent: \"" + name_ + "\" already has a transform");
        return nullptr;
    }
    c->entity_ = this;
    // Set before the component is stored, so the GetComponent family does not return it on an
    // entity that is going away.
    if (IsDestroying()) c->MarkDestroying();
    // Stored before the world runs Awake, so the callback can already find the component through
    // its entity.
    components_.push_back(std::move(component));
    if (auto* b = dynamic_cast<Behaviour*>(c)) {
        world_->RegisterBehaviour(*b);
        if (activeInHierarchy_) world_->AwakeAndEnable(*b);
    }
    return c;
}

void Entity::Destroy() { world_->Destroy(this); }

} // namespace narravel::platform
