#pragma once
#include <cstdint>
#include <string>

#include "platform/core/behaviour.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

// AnimationNode: an invisible node that plays a named animation on one track of a Spine node of the same
// object tree when it is built and every time it is switched on again.
class AnimationNode : public NodeKind<AnimationNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string targetID; // id of the Spine node that plays it
        std::string animation;
        int32_t track = 0;
        float weight = 1; // carried to the Spine node, which does not use it
        float speed = 1;
        float mix = 0;
        bool loop = true;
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
