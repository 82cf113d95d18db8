#pragma once
// CameraAlphaNode (legacy): fades pictures of its own scene object as the camera zooms. It draws and
// loads nothing: every frame it maps the camera's zoom (the scale of the camera rig above the object's
// root) linearly from scaleFrom..scaleTo onto scaleAlphaFrom..scaleAlphaTo, clamped at both ends, and
// writes that alpha into the main colour of every material of its target image nodes. A target id that
// names a group stands for the group's direct image-node children. The targets are searched at every
// update (a kept list could point at nodes the scene has released since); SetActive and SetVariables
// apply the alpha at once. With scaleFrom equal to scaleTo the alpha steps there: below
// it scaleAlphaFrom, at it and above it scaleAlphaTo.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "nodes/image/image_node.h"

namespace narravel::player::scene2dnodes::legacy {

class CameraAlphaNode : public NodeKind<CameraAlphaNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::vector<std::string> targets; // ids of image nodes or of groups of them
        float scaleFrom = 0, scaleAlphaFrom = 0;
        float scaleTo = 0, scaleAlphaTo = 0;
    };

    // The alpha at camera scale s; finite for any input (NaN fields count as 0, a NaN scale as scaleFrom).
    static float AlphaAt(const Description& d, float s);

    class Node : public SceneGraph::Node {
    public:
        // Adds itself to parent and applies the alpha at once.
        Node(GroupNode* parent, std::shared_ptr<const Description> description);

        void SetActive(bool active) override;
        void SetVariables(const SceneGraph::Variables& variables) override;
        void Update(float dt) override;

        // The targets as the object's tree holds them now (valid until the tree changes).
        const std::vector<ImageNode::Node*>& GetTargets();

    private:
        std::shared_ptr<const Description> description_;
        GroupNode* root_;
        std::optional<std::vector<ImageNode::Node*>> targets_;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes::legacy
