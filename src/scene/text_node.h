#pragma once
// TextNode: one line (or block) of world-space text in a scene layer of an object (a TextMesh). The text is
// fixed by the description, or, when `variable` is set, the value of that object variable (the empty
// string while the object lacks it). The text mesh gets twice the description's font size and a local
// scale of 0.125 over the scene layer's own scale, so its size does not depend on the scene's pixel scale.
// A layer colour replaces the alpha of the description's colour by the tint's alpha.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "scene/node_kind.h"
#include "scene/text_mesh.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes {

class TextNode : public NodeKind<TextNode> {
public:
    enum class TextAlignment : int32_t { Left = 0, Center = 1, Right = 2 };

    struct Description : SceneGraph::NodeDescription {
        std::string text;
        int32_t fontSize = 16; // below 1: not built
        float r = 0, g = 0, b = 0, a = 1;
        TextAlignment alignment = TextAlignment::Center;
        std::string layer;
        std::string variable; // when set, the object variable whose value is shown
    };

    class Node : public SceneGraph::Node {
    public:
        Node(GroupNode* parent, TextMesh* textMesh, std::shared_ptr<const Description> description);
        ~Node() override;

        void SetDepth(float z) override;
        void SetActive(bool active) override;
        void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
        void SetVariables(const SceneGraph::Variables& variables) override;
        bool GetBounds(platform::Bounds& box) override;
        bool HitTest(platform::Vector2 worldPoint) override;
        void Release() override;

        // Null once released (or when the engine object is gone).
        TextMesh* textMesh() const { return textMesh_.Get(); }

    private:
        platform::Ref<TextMesh> textMesh_;
        std::shared_ptr<const Description> description_;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
