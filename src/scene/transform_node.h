#pragma once
// TransformNode: the group node kind. Its runtime class, TransformNode::Node, is the base of every group
// (object roots, the camera rig, anchors, sequences, variants groups). A group owns its children, passes the
// node operations on to them and keeps one engine object per scene layer that its subtree draws into
// ("layer objects", made on demand by GetOrAdd). A leaf of scene layer L asks its parent's GetOrAdd(L); the
// request climbs to the camera rig, which hangs its object under the scene layer's root, and on the way
// down every group makes its own object for L under its parent's. So a group's position, rotation, scale
// and flip apply to its whole subtree in every scene layer, while each layer keeps its own depth and colour.
//
// Position z is the depth given by SetDepth. Scale y holds the uniform scale; x is y, or -y while flipped.
// SetActive switches the group's own layer objects only (the children's objects hang below them and the
// children keep their own flags). Update reaches the children only while the group is active.
// The runtime class is declared as GroupNode so that NodeFactory can name it; use TransformNode::Node.
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "platform/core/behaviour.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"
#include "scene/node_factory.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class GroupNode : public SceneGraph::Node {
    // First, so that an update reads one cache line of a group: whether it is shown and what to update.
    // The children whose Update does something, in order: made by the first update after a change, so a
    // large group's frame visits only them (an idle child is not even read).
    std::vector<SceneGraph::Node*> updating_;
    bool updatingValid_ = false;

protected:
    bool active_ = true;

public:
    // Adds itself to parent's children (parent may be null only for structural roots).
    GroupNode(std::string name, GroupNode* parent);
    ~GroupNode() override;

    // Node operations.
    void SetDepth(float z) override;
    void SetActive(bool active) override;
    void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
    void Animate(const std::string& animation, float t) override;
    void SetVariables(const SceneGraph::Variables& variables) override;
    bool GetBounds(platform::Bounds& box) override;
    bool HitTest(platform::Vector2 worldPoint) override;
    std::optional<std::vector<std::string>> GetLayers() override;
    void Update(float dt) override;
    // Idle once its list is made and empty. A kind overriding Update does not use the list and so is
    // never idle.
    bool IsIdleInUpdate() const override { return updatingValid_ && updating_.empty(); }
    // Hides the layer objects, releases and drops the children, then destroys the layer objects.
    void Release() override;

    // Takes ownership of child (called by every node constructor with its parent).
    virtual void AddChild(SceneGraph::Node* child);
    // Removes the first occurrence without releasing it; the caller takes it over (null when absent).
    virtual std::unique_ptr<SceneGraph::Node> RemoveChild(SceneGraph::Node* child);
    // This node's engine object for a scene layer, made on first use under the parent's one; null for an
    // empty name or when no scene layer of that name exists above the node.
    virtual platform::Transform* GetOrAdd(const std::string& layerName);
    virtual void ResetTransform();

    // Depth first, the node itself before its children; null for a name that has no id.
    SceneGraph::Node* FindNode(std::string_view name);
    // The first direct child with that name; null when there is none or the name has no id.
    SceneGraph::Node* FindChild(std::string_view name) const;
    SceneGraph::Node* FindChildById(int id) const;
    // The top-most node below a parentless one: for a node inside a scene object, the object's root.
    GroupNode* Root();
    GroupNode* Parent() const { return parent_; }
    const std::vector<std::unique_ptr<SceneGraph::Node>>& Children() const { return children_; }
    // The layer object for a name, or null; never creates one.
    platform::Transform* TryGetLayerTransform(std::string_view name) const;
    // Every live layer object with its scene layer name, in the order they were made.
    std::vector<std::pair<std::string, platform::Transform*>> LayerTransforms() const;
    bool IsActive() const { return active_; }
    const std::string& Name() const { return name_; }

    void SetPosition(platform::Vector2 p);
    void SetPositionX(float x);
    void SetPositionY(float y);
    platform::Vector2 GetPosition() const { return {position_.x, position_.y}; }
    float GetPositionX() const { return position_.x; }
    float GetPositionZ() const { return position_.z; }
    void SetRotationZ(float degrees);
    float GetRotationZ() const { return rotation_.z; }
    void SetScaleY(float s);
    float GetScaleY() const { return scale_.y; }
    void SetFlipX(bool flip);
    bool GetFlipX() const { return flipX_; }

    // Releases and removes (from the last to the first) every child whose name id is not in keep; kept
    // groups are pruned with the same set.
    void Prune(const std::set<int>& keep);

protected:
    // Sets the local position of every layer object to the node's position.
    virtual void ApplyPosition();
    // Derives scale x (y, or -y when flipped) and z (1), then sets every layer object's local scale.
    virtual void ApplyScale();
    // A new layer object under parentTransform (null: free-standing) with the node's active flag, render
    // layer of the parent and the node's local pose; recorded under layerName.
    platform::Transform* MakeLayerObject(const std::string& layerName, platform::Transform* parentTransform,
                                         const std::string& objectName);

    platform::Vector3 position_{};
    platform::Vector3 rotation_{};
    platform::Vector3 scale_{1, 1, 1};
    bool flipX_ = false;
    GroupNode* parent_ = nullptr;
    bool activeApplied_ = false; // set by the first SetActive; until then the flag is applied even unchanged
    tsl::ordered_map<std::string, platform::Ref<platform::Transform>> layerTransforms_;
    std::vector<std::unique_ptr<SceneGraph::Node>> children_;
    std::vector<int> childIds_; // the name id of each child, in the order of children_

    // Marks the list of children to update out of date, here and in every group above (whose lists may
    // have left this one out as idle); every change to children_ calls it.
    void ChildrenChanged();
    // Called on the group itself when its children changed (added, removed, released).
    virtual void OnChildrenChanged() {}

private:
    void DestroyLayerObjects();
    std::string name_;
};

// The transform node kind: places a group of child descriptions at an offset and scale.
class TransformNode : public NodeKind<TransformNode> {
public:
    using Node = GroupNode;

    struct Description : SceneGraph::NodeDescription {
        float x = 0, y = 0; // position in the parent's space, scene pixels
        float scale = 1;
        SceneGraph::NodeList children; // any kinds, in drawing order
        void AddChild(SceneGraph::NodeDescriptionPtr child) { children.push_back(std::move(child)); }
    };

    SceneGraph::NodeList Expand(const SceneGraph::NodeDescriptionPtr& description,
                                const SceneGraph::Variables& variables) override;
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
