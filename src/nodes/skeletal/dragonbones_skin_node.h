#pragma once
// DragonbonesSkinNode: an invisible node that puts the default skin of another DragonBones data set (its
// own skeleton and atlas files, loaded with the chapter's assets) on a DragonBones node of the same
// object, when it is built and every time it is switched on again. So a group showing one child at a
// time (a sequence, a variant) switches a character between skins by showing different skin nodes.
// Switching off undoes nothing: the skin stays until another is put on.
#include <memory>
#include <string>
#include <vector>

#include "nodes/skeletal/dragonbones_node.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class DragonbonesSkinNode : public NodeKind<DragonbonesSkinNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string dragonbonesID; // id of the DragonBones node that gets the skin
        std::string path;          // skeleton file holding the skin; atlas paths as for a DragonBones node
        std::vector<std::string> atlasPaths;
    };

    class Node : public SceneGraph::Node {
    public:
        Node(std::shared_ptr<const Description> description,
             std::shared_ptr<const DragonbonesNode::DragonBonesData> skin, GroupNode* parent);
        // true puts the skin on when the DragonBones node is in the tree now and wears another skin;
        // false undoes nothing.
        void SetActive(bool active) override;
        bool active() const { return active_; }
        // Looked up anew on every call.
        DragonbonesNode::Node* FindDragonbonesNode();

        const std::shared_ptr<const DragonbonesNode::DragonBonesData>& skin() const { return skin_; }

    private:
        std::shared_ptr<const Description> description_;
        std::shared_ptr<const DragonbonesNode::DragonBonesData> skin_; // belongs to the asset batch
        GroupNode* root_ = nullptr;
        bool active_ = false;
    };

    // Requests the skin data (no retention of its own: the DragonBones node kind sets that).
    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    // Null when the skin data did not load.
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
