#pragma once
// DragonbonesAnchorNode: an invisible point that follows one bone of a DragonBones node of the same object
// tree. Move commands aimed at it (objects and the camera) read the bone's current world position and the
// DragonBones node's layer, asking again at every step, so they follow the bone while it animates.
#include <string>

#include "nodes/skeletal/dragonbones_node.h"
#include "scene/anchor_node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class DragonbonesAnchorNode : public NodeKind<DragonbonesAnchorNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string dragonbonesID; // id of the DragonBones node that carries the bone
        std::string bone;
        float scale = 1;
    };

    class Node : public AnchorNode::Node {
    public:
        Node(std::string name, GroupNode* parent, std::string dragonbonesID, std::string bone);

        // The bone's world position; (0, 0) without the DragonBones node or the bone.
        platform::Vector2 GetWorldPosition() override;
        // The DragonBones node's layer; "" (no layer) without it.
        std::string GetLayer() override;
        // The DragonBones node of that id in the same object tree, or null.
        DragonbonesNode::Node* FindDragonbonesNode();

    private:
        std::string bone_;
        std::string dragonbonesID_;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
