#pragma once
// SpineSkinNode: an invisible node that puts a named skin on a Spine node of the same object tree when it
// is built and every time it is switched on again (so a sequence showing one skin node at a time switches
// the character's skin).
#include <string>

#include "platform/core/behaviour.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class SpineNode;

class SpineSkinNode : public NodeKind<SpineSkinNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string spineID; // id of the Spine node that gets the skin
        std::string skin;
    };

    class Node : public SceneGraph::Node {
    public:
        Node(std::shared_ptr<const Description> description, GroupNode* parent);
        void SetActive(bool active) override;

    private:
        std::shared_ptr<const Description> description_;
        GroupNode* root_ = nullptr;
        bool active_ = false;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
