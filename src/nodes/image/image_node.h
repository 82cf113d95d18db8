#pragma once
// ImageNode: the node kind that shows one picture in a scene layer: a textured rectangle at (x, y) of
// w x h layer units, tinted by (r, g, b, a) and drawn with one of fourteen blend modes. Overlay, Soft light,
// Hard light, Vivid light and Linear light draw in two passes: a second rectangle "<id>_add_blend" lies
// `_blendZOffset` in front of the first with the mode's second material.
//
// Preload requests the picture from the batch (TextureLoader, keyed by `path`; the batch keeps the three
// most recently used pictures for the next preparation); Create builds the rectangle once it is loaded. No
// path means the shared white texture. The runtime node applies layer tint and saturation to its materials,
// answers hit tests against the picture's alpha (read through the device, so pictures without a CPU copy
// work), and offers ReplaceShader / GetMaterials to the kinds built on it (scrolling, breath, camera alpha).
//
// Colours: Create puts the description colour on the renderer; SetLayerColor puts tint x saturated
// description colour on the materials (keeping their alpha) and leaves the renderer's colour, so both
// multiply.
// Blend states: the material integers "_SrcBlend", "_DstBlend", "_BlendOp" select them (shaders/Scene2D/
// Image.glsl says what each pass writes). Color burn, Linear burn and Color dodge keep the additive and
// multiplying states of the mode table: their shader outputs lie outside 0..1, so they are exact on
// targets that keep such values and leave an 8-bit target unchanged.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/entity.h"
#include "platform/core/object.h"
#include "platform/gfx/material.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/texture.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class ImageNode : public NodeKind<ImageNode> {
public:
    enum class BlendMode : int32_t {
        Normal = 0,
        Darken = 1,
        Multiply = 2,
        ColorBurn = 3,
        LinearBurn = 4,
        Lighten = 5,
        Screen = 6,
        ColorDodge = 7,
        LinearDodge = 8,
        Overlay = 9,
        SoftLight = 10,
        HardLight = 11,
        VividLight = 12,
        LinearLight = 13,
    };

    struct Description : SceneGraph::NodeDescription {
        std::string path;   // empty: a plain white picture
        std::string layer;  // scene layer that draws it
        float x = 0, y = 0; // lower-left corner in the layer's local units
        float w = 0, h = 0; // size in the layer's local units
        BlendMode blendMode = BlendMode::Normal;
        float r = 1, g = 1, b = 1, a = 1;
    };

    // One pass of a blend mode: the keyword it enables (may be empty) and its three blend integers.
    struct BlendPass {
        std::string keyword;
        int srcBlend = 5, dstBlend = 10, blendOp = 0;
    };
    // The passes of a mode (one or two); a value outside the enumeration gives one pass that sets nothing.
    static std::vector<BlendPass> BlendPasses(BlendMode mode);
    // Applies one pass to a material: the keyword, then "_SrcBlend", "_DstBlend", "_BlendOp".
    static void ApplyBlendPass(platform::Material& material, const BlendPass& pass);

    static constexpr int32_t KeepCount = 3;
    static constexpr const char* kDefaultShader = "Scene2D/Image";

    class Node : public SceneGraph::Node {
    public:
        Node(GroupNode* parent, platform::Entity* quad, std::shared_ptr<const Description> description);
        ~Node() override;

        void SetDepth(float z) override;
        void SetActive(bool active) override;
        void SetLayerColor(const std::string& layer, platform::Color tint, float saturation) override;
        bool GetBounds(platform::Bounds& box) override;
        bool HitTest(platform::Vector2 worldPoint) override;
        std::optional<std::vector<std::string>> GetLayers() override;
        void Release() override;

        // New materials of newShader for the quad and its children that keep the old ones' keywords and
        // blend integers (nothing else: colour and "_Saturation" start at the shader's defaults).
        void ReplaceShader(const std::shared_ptr<platform::Shader>& newShader);
        // The quad's material, then those of its direct children; kept until ReplaceShader or Release.
        const std::vector<std::shared_ptr<platform::Material>>& GetMaterials();

        platform::Entity* quad() const { return quad_.Get(); }
        const Description& description() const { return *description_; }
        bool saturationEnabled() const { return saturationEnabled_; }

    private:
        platform::Ref<platform::Entity> quad_;
        std::shared_ptr<const Description> description_;
        std::optional<std::vector<std::shared_ptr<platform::Material>>> materials_;
        bool saturationEnabled_ = false;
    };

    // Set by the scene's set-up; every material Create makes uses it (Scene2D/Image when none).
    std::shared_ptr<platform::Shader> _shader;
    float _blendZOffset = 0.001f;

    void Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) override;
    // Throws std::invalid_argument for a description of another kind or a null parent.
    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

// Adds the records of the image node kinds (image, image scroll, breath and camera-alpha descriptions) to
// the registry (after the scene's own); safe to call again.
void RegisterImageNodeRecords();

// Declares the records and adds the image node kinds (image, image scroll, breath, camera alpha) to the
// entity that hosts the scene's node kinds (as AddCoreNodeKinds does for the core ones); each kind is the
// factory while the entity is active. Returns the image node kind, which the scroll kind builds on.
ImageNode* AddImageNodeKind(platform::Entity& host);

} // namespace narravel::player::scene2dnodes
