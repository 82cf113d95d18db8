#pragma once
// BreathNode (legacy): makes a picture of its own scene object breathe. It draws nothing: it finds the
// image node whose id is `target` in the object's tree, gives it the breath shader (Scene2D/Breath) with
// the height map, and every frame swings the shader's two offset vectors with four sine waves:
//   "_OffsetRG" = (sin w1 * weightRX, sin w2 * weightRY, sin w3 * weightGX, sin w4 * weightGY)
//   "_OffsetBA" = (sin w1 * weightBX, sin w2 * weightBY, sin w3 * weightAX, sin w4 * weightAY)
// where wave i is phase_i + time * 2 * speed_i, the phases drawn from platform::Random in 0..10 when the
// node is made. Binding happens at the first SetActive(true) that finds the target (the constructor tries
// once); a miss is tried again at the next one. Until bound, Update does nothing and time stands still.
#include <memory>
#include <string>
#include <vector>

#include "nodes/image/image_node.h"

namespace narravel::player::scene2dnodes::legacy {

class BreathNode : public NodeKind<BreathNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::string target;    // id of the image node to animate
        std::string heightmap; // resource path of the height-map picture
        float weightRX = 0, weightRY = 0, speedR = 1;
        float weightGX = 0, weightGY = 0, speedG = 1;
        float weightBX = 0, weightBY = 0, speedB = 1;
        float weightAX = 0, weightAY = 0, speedA = 1;
    };

    static constexpr const char* kDefaultShader = "Scene2D/Breath";

    class Node : public SceneGraph::Node {
    public:
        // Adds itself to parent and tries to bind its target.
        Node(GroupNode* parent, std::shared_ptr<const Description> description,
             std::shared_ptr<platform::Texture> heightMap, std::shared_ptr<platform::Shader> shader);

        void SetActive(bool active) override;
        void Update(float dt) override;

        bool bound() const { return materials_.has_value(); }
        platform::Vector4 phase() const { return phase_; }
        const std::vector<std::shared_ptr<platform::Material>>& materials() const;

    private:
        std::shared_ptr<const Description> description_;
        GroupNode* root_;
        std::optional<std::vector<std::shared_ptr<platform::Material>>> materials_;
        std::shared_ptr<platform::Texture> heightMap_;
        std::shared_ptr<platform::Shader> shader_;
        platform::Vector4 weightsRG_, weightsBA_, phase_, speed_;
        int offsetRGId_, offsetBAId_;
        double time_ = 0;
    };

    // Set by the scene's set-up; Scene2D/Breath when none.
    std::shared_ptr<platform::Shader> _shader;

    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes::legacy
