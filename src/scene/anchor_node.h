#pragma once
// AnchorNode: a named point inside a scene object (position, scale and scene layer, nothing drawn). Move
// commands find it by name and read its world position, world scale and layer.
#include <string>

#include "scene/node_kind.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

class AnchorNode : public NodeKind<AnchorNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string layer;
        float x = 0, y = 0;
        float scale = 1;
    };

    class Node : public GroupNode {
    public:
        Node(std::string name, GroupNode* parent) : GroupNode(std::move(name), parent) {}
        // World (x, y) of the node's own object in its layer; (0, 0) when it holds none.
        virtual platform::Vector2 GetWorldPosition();
        // |world scale x| of that object; 1 when it holds none.
        virtual float GetWorldScale();
        virtual std::string GetLayer();

        std::string layer;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
