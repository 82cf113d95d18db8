#pragma once
// ImageScrollNode: a picture like the image node's that repeats and scrolls across its rectangle. The
// kind hands Preload and Create to the image node kind (its description extends the image description),
// then takes the image node out of the parent, gives it the scroll shader (Scene2D/ImageScroll) and sets
// the shader's "_Perspective" and "_Scale" once. Its runtime node owns the image node, forwards depth,
// showing, bounds, hit tests, layers and release to it, and every frame moves "_Offset" by the speeds
// (texture widths per second, wrapping at 1), shown or hidden. Layer tint does not reach the picture.
#include <memory>
#include <vector>

#include "nodes/image/image_node.h"

namespace narravel::player::scene2dnodes {

class ImageScrollNode : public NodeKind<ImageScrollNode> {
public:
    struct Description : ImageNode::Description {
        float speedx = 0, speedy = 0; // offset per second
        float perspx = 0, perspy = 0; // perspective amounts; the sign picks the edge that narrows
        float scalex = 1, scaley = 1; // picture scale in the shader
    };

    static constexpr const char* kDefaultShader = "Scene2D/ImageScroll";

    // The shader's perspective vector and scale vector for a description's amounts.
    static platform::Vector4 Perspective(float perspx, float perspy);
    static platform::Vector4 Scale(float scalex, float scaley);
    // repeat(t): t - floor(t), kept inside 0..1.
    static float Repeat(double t);

    class Node : public SceneGraph::Node {
    public:
        // Takes over inner (already out of parent's children) and adds itself to parent.
        Node(const std::string& name, std::unique_ptr<SceneGraph::Node> inner, GroupNode* parent,
             std::vector<std::shared_ptr<platform::Material>> materials, float speedx, float speedy);

        void SetDepth(float z) override { inner_->SetDepth(z); }
        void SetActive(bool active) override { inner_->SetActive(active); }
        bool GetBounds(platform::Bounds& box) override { return inner_->GetBounds(box); }
        bool HitTest(platform::Vector2 worldPoint) override { return inner_->HitTest(worldPoint); }
        std::optional<std::vector<std::string>> GetLayers() override { return inner_->GetLayers(); }
        void Update(float dt) override;
        void Release() override { inner_->Release(); }

        ImageNode::Node* inner() const { return static_cast<ImageNode::Node*>(inner_.get()); }
        const std::vector<std::shared_ptr<platform::Material>>& materials() const { return materials_; }
        double time() const { return time_; }

    private:
        std::unique_ptr<SceneGraph::Node> inner_;
        std::vector<std::shared_ptr<platform::Material>> materials_;
        platform::Vector2 speed_;
        int offsetId_;
        double time_ = 0; // a double: a float would lose the offset's fraction over long scenes
    };

    // Set by the scene's set-up (Scene2D/ImageScroll when none); `_imageNode` is the image node kind that
    // builds the picture (AddImageNodeKind sets it).
    std::shared_ptr<platform::Shader> _shader;
    ImageNode* _imageNode = nullptr;

    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
