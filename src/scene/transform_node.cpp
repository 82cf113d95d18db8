/*
 * Keeps a tree of groups in step with engine objects, one chain of objects for each scene layer in
 * use. A group's pose and active flag live in its own fields; setters push them to the layer
 * objects that exist, and an object made later starts from the fields, so the order of setting and
 * creating does not matter. Other operations fan out to the children. children_ and childIds_ must
 * change together, and any change must invalidate the update lists, which hold plain pointers to
 * children.
 */
#include "scene/transform_node.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::player::scene2dnodes {

using platform::Transform;

// The base copies the name before name_ takes it by move. From AddChild on the parent owns this
// node, so the caller must not delete it.
GroupNode::GroupNode(std::string name, GroupNode* parent)
    : SceneGraph::Node(name), parent_(parent), name_(std::move(name)) {
    if (parent_) parent_->AddChild(this);
}

GroupNode::~GroupNode() {
    // Cleared by hand so that the children's destructors run while the layer objects above their
    // own still exist.
    children_.clear();
    DestroyLayerObjects();
}

void GroupNode::DestroyLayerObjects() {
    for (auto& [layer, ref] : layerTransforms_) {
        // The reference is null when the object already went away with its scene layer.
        if (Transform* t = ref.Get()) {
            t->GetEntity().SetActive(false);
            t->GetEntity().Destroy();
        }
    }
    layerTransforms_.clear();
}

void GroupNode::SetDepth(float z) {
    position_.z = z;
    ApplyPosition();
}

void GroupNode::SetActive(bool active) {
    // The layer objects follow active_ (each is made with it), so an unchanged flag leaves them as they are.
    if (active == active_ && activeApplied_) return;
    active_ = active;
    activeApplied_ = true;
    for (auto& [layer, ref] : layerTransforms_)
        if (Transform* t = ref.Get()) t->GetEntity().SetActive(active);
}

void GroupNode::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    // Indexing and reading the size on each pass keep the loop valid if a child's call appends to
    // children_; the same holds for the loops below.
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->SetLayerColor(layer, tint, saturation);
}

void GroupNode::Animate(const std::string& animation, float t) {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Animate(animation, t);
}

void GroupNode::SetVariables(const SceneGraph::Variables& variables) {
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->SetVariables(variables);
}

bool GroupNode::GetBounds(platform::Bounds& box) {
    box = {};
    bool any = false;
    for (size_t i = 0; i < children_.size(); ++i) {
        platform::Bounds b;
        if (!children_[i]->GetBounds(b)) continue;
        // The first box is taken as it is, which keeps the default box out of the union.
        box = any ? box.Union(b) : b;
        any = true;
    }
    return any;
}

bool GroupNode::HitTest(platform::Vector2 worldPoint) {
    for (size_t i = 0; i < children_.size(); ++i)
        if (children_[i]->HitTest(worldPoint)) return true;
    return false;
}

// No value means that no child reported layers, which differs from an empty list. Children
// reporting {a, b} and {b, c} give {a, b, c}: first appearance sets the order.
std::optional<std::vector<std::string>> GroupNode::GetLayers() {
    std::optional<std::vector<std::string>> result;
    for (size_t i = 0; i < children_.size(); ++i) {
        auto layers = children_[i]->GetLayers();
        if (!layers) continue;
        if (!result) result.emplace();
        for (auto& name : *layers)
            if (std::find(result->begin(), result->end(), name) == result->end()) result->push_back(std::move(name));
    }
    return result;
}

void GroupNode::ChildrenChanged() {
    OnChildrenChanged();
    // The walk does not stop at a group whose list is already invalid: an inactive group never
    // makes its list, while its parent's list may be valid.
    for (GroupNode* g = this; g; g = g->parent_)
        g->updatingValid_ = false;
}

void GroupNode::Update(float dt) {
    if (!active_) return;
    if (updatingValid_) {
        // updating_ may hold pointers to deleted children once the flag drops, so it is checked
        // after each call and before the next element is read. Children not yet reached wait for
        // the next Update.
        for (size_t i = 0; i < updating_.size(); ++i) {
            updating_[i]->Update(dt);
            if (!updatingValid_) return; // an update changed the children: the list is made again next time
        }
        return;
    }
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Update(dt);
    // Made after the children ran, because a child group counts as idle only once its own first
    // update has made its list. This also picks up children added or removed during the loop
    // above.
    updating_.clear();
    for (const auto& child : children_)
        if (!child->IsIdleInUpdate()) updating_.push_back(child.get());
    updatingValid_ = true;
}

// Clearing active_ first also makes any later Update return at once. The children are released
// while this group's layer objects still exist, and those go last.
void GroupNode::Release() {
    SetActive(false);
    for (size_t i = 0; i < children_.size(); ++i)
        children_[i]->Release();
    // updating_ still holds pointers to the nodes deleted here; the flag reset below keeps them
    // from being read.
    children_.clear();
    childIds_.clear();
    updatingValid_ = false; // only here: a released node may already be out of its parent
    OnChildrenChanged();
    DestroyLayerObjects();
}

// The child must not have an owner already, since the unique_ptr made here will delete it.
void GroupNode::AddChild(SceneGraph::Node* child) {
    if (!child) return;
    children_.emplace_back(child);
    // The id is copied, so a child's nameId must not change while it is in the group.
    childIds_.push_back(child->nameId);
    ChildrenChanged();
}

std::unique_ptr<SceneGraph::Node> GroupNode::RemoveChild(SceneGraph::Node* child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& c) { return c.get() == child; });
    if (it == children_.end()) return nullptr;
    std::unique_ptr<SceneGraph::Node> taken = std::move(*it);
    // The index comes from it, so this has to precede the erase below, which invalidates the
    // iterator.
    childIds_.erase(childIds_.begin() + (it - children_.begin()));
    children_.erase(it);
    ChildrenChanged();
    return taken;
}

Transform* GroupNode::GetOrAdd(const std::string& layerName) {
    if (layerName.empty()) return nullptr;
    if (auto it = layerTransforms_.find(layerName); it != layerTransforms_.end()) {
        if (Transform* t = it->second.Get()) return t;
        layerTransforms_.erase(it); // destroyed with its scene layer: make a new one below
    }
    Transform* parentTransform = nullptr;
    // The parent's object is made first, recursively. For a chain root, A, B, asking B makes the
    // objects of root, A and B in that order. A null from above stops the request before this
    // group makes anything.
    if (parent_) {
        parentTransform = parent_->GetOrAdd(layerName);
        if (!parentTransform) return nullptr;
    }
    return MakeLayerObject(layerName, parentTransform, name_);
}

Transform* GroupNode::MakeLayerObject(const std::string& layerName, Transform* parentTransform,
                                      const std::string& objectName) {
    platform::World* world = parentTransform ? &parentTransform->GetWorld() : platform::World::Current();
    if (!world) return nullptr;
    platform::Entity* entity =
        world->CreateEntity(objectName, parentTransform ? &parentTransform->GetEntity() : nullptr);
    if (parentTransform) entity->SetLayer(parentTransform->GetEntity().Layer());
    entity->SetActive(active_);
    Transform& t = entity->GetTransform();
    // Applies whatever position, rotation and scale were set before this object existed.
    t.SetLocal(position_, rotation_, scale_);
    layerTransforms_[layerName] = platform::Ref<Transform>(&t);
    return &t;
}

// Position z stays, since it carries the depth. With scale y at 1 and the flip cleared, the scale
// ends as (1, 1, 1).
void GroupNode::ResetTransform() {
    position_.x = 0;
    position_.y = 0;
    ApplyPosition();
    SetRotationZ(0);
    scale_.y = 1;
    ApplyScale();
    flipX_ = false;
    ApplyScale();
}

SceneGraph::Node* GroupNode::FindNode(std::string_view name) {
    // A negative id means the name is unknown, so no node can carry it and the search is skipped.
    int id = GetNameId(name, false);
    if (id < 0) return nullptr;
    // Iterative depth-first search (self before children), so deep trees cannot exhaust the stack.
    std::vector<SceneGraph::Node*> stack{this};
    while (!stack.empty()) {
        SceneGraph::Node* n = stack.back();
        stack.pop_back();
        if (n->nameId == id) return n;
        // Children are pushed last to first so that the first is popped next. With children A and
        // B, all of A's subtree is searched before B.
        if (auto* g = dynamic_cast<GroupNode*>(n))
            for (size_t i = g->children_.size(); i-- > 0;)
                stack.push_back(g->children_[i].get());
    }
    return nullptr;
}

SceneGraph::Node* GroupNode::FindChild(std::string_view name) const {
    if (children_.empty()) return nullptr;
    int id = GetNameId(name, false);
    return id < 0 ? nullptr : FindChildById(id);
}

SceneGraph::Node* GroupNode::FindChildById(int id) const {
    // The ids sit side by side, so a large group is searched without reading each child.
    const auto it = std::find(childIds_.begin(), childIds_.end(), id);
    // The position in childIds_ serves directly as the index into children_, which holds only
    // while both lists match.
    return it == childIds_.end() ? nullptr : children_[static_cast<size_t>(it - childIds_.begin())].get();
}

GroupNode* GroupNode::Root() {
    GroupNode* n = this;
    // Stops one level below the parentless node. With rig, object and group in a chain, both group
    // and object return object, while the rig returns itself.
    while (n->parent_ && n->parent_->parent_)
        n = n->parent_;
    return n;
}

Transform* GroupNode::TryGetLayerTransform(std::string_view name) const {
    if (name.empty()) return nullptr;
    auto it = layerTransforms_.find(std::string(name));
    // Null also covers an entry whose object has been destroyed; GetOrAdd is what replaces such an
    // entry.
    return it == layerTransforms_.end() ? nullptr : it->second.Get();
}

std::vector<std::pair<std::string, Transform*>> GroupNode::LayerTransforms() const {
    std::vector<std::pair<std::string, Transform*>> out;
    for (const auto& [name, ref] : layerTransforms_)
        if (Transform* t = ref.Get()) out.emplace_back(name, t);
    return out;
}

void GroupNode::SetPosition(platform::Vector2 p) {
    position_.x = p.x;
    position_.y = p.y;
    ApplyPosition();
}

void GroupNode::SetPositionX(float x) {
    position_.x = x;
    ApplyPosition();
}

void GroupNode::SetPositionY(float y) {
    position_.y = y;
    ApplyPosition();
}

void GroupNode::SetRotationZ(float degrees) {
    rotation_.z = degrees;
    for (auto& [layer, ref] : layerTransforms_)
        if (Transform* t = ref.Get()) t->SetLocalEulerAngles(rotation_);
}

void GroupNode::SetScaleY(float s) {
    scale_.y = s;
    ApplyScale();
}

void GroupNode::SetFlipX(bool flip) {
    flipX_ = flip;
    ApplyScale();
}

void GroupNode::ApplyPosition() {
    for (auto& [layer, ref] : layerTransforms_)
        if (Transform* t = ref.Get()) t->SetLocalPosition(position_);
}

void GroupNode::ApplyScale() {
    // Scale x is always derived, never set on its own: y = 2 while flipped gives (-2, 2, 1).
    scale_.x = flipX_ ? -scale_.y : scale_.y;
    scale_.z = 1;
    for (auto& [layer, ref] : layerTransforms_)
        if (Transform* t = ref.Get()) t->SetLocalScale(scale_);
}

void GroupNode::Prune(const std::set<int>& keep) {
    // Going backwards, an erase shifts only children already visited. A child not in keep goes
    // with its whole subtree, even if a descendant's id is in keep.
    for (size_t i = children_.size(); i-- > 0;) {
        SceneGraph::Node* child = children_[i].get();
        if (keep.count(child->nameId)) {
            if (auto* g = dynamic_cast<GroupNode*>(child)) g->Prune(keep);
        } else {
            child->Release();
            children_.erase(children_.begin() + static_cast<std::ptrdiff_t>(i));
            childIds_.erase(childIds_.begin() + static_cast<std::ptrdiff_t>(i));
            // Called after both lists have been shortened, so OnChildrenChanged sees them
            // matching.
            ChildrenChanged();
        }
    }
}

// TransformNode -------------------------------------------------------------------------------------------

SceneGraph::NodeList TransformNode::Expand(const SceneGraph::NodeDescriptionPtr& description,
                                           const SceneGraph::Variables&) {
    // A description of another kind yields an empty list.
    auto* d = dynamic_cast<const Description*>(description.get());
    return d ? d->children : SceneGraph::NodeList{};
}

SceneGraph::Node* TransformNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                        GroupNode* parent) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || !parent) return nullptr;
    auto* node = new GroupNode(d->id, parent); // owned by parent from here on
    // No layer object exists yet, so these setters only store values, and GetOrAdd applies them to
    // each object it makes later.
    node->SetPositionX(d->x);
    node->SetPositionY(d->y);
    node->SetScaleY(d->scale);
    return node;
}

} // namespace narravel::player::scene2dnodes
