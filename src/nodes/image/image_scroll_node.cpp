/*
 * Turns a scroll description into a picture whose texture offset advances with time. Create
 * replaces non-finite scroll numbers, lets the image kind build the picture, detaches that node
 * from the parent and wraps it in a Node of its own. Update then writes the offset into the very
 * materials Create prepared.
 */
#include "nodes/image/image_scroll_node.h"

#include <cmath>

#include "nodes/image/field_check.h"

namespace narravel::player::scene2dnodes {
namespace {

constexpr const char* kKind = "Image scroll node";

// The description with every number finite; the same object when nothing needed fixing.
std::shared_ptr<ImageScrollNode::Description> Checked(std::shared_ptr<ImageScrollNode::Description> d) {
    const float values[] = {d->speedx, d->speedy, d->perspx, d->perspy, d->scalex, d->scaley};
    bool finite = true;
    for (float v : values)
        finite = finite && std::isfinite(v);
    if (finite) return d;
    // Works on a copy, since the description is shared and other holders must not see it change.
    // Scales fall back to 1, the other amounts to 0.
    auto fixed = std::make_shared<ImageScrollNode::Description>(*d);
    fixed->speedx = FiniteOr(d->speedx, 0, kKind, d->id, "speedx");
    fixed->speedy = FiniteOr(d->speedy, 0, kKind, d->id, "speedy");
    fixed->perspx = FiniteOr(d->perspx, 0, kKind, d->id, "perspx");
    fixed->perspy = FiniteOr(d->perspy, 0, kKind, d->id, "perspy");
    fixed->scalex = FiniteOr(d->scalex, 1, kKind, d->id, "scalex");
    fixed->scaley = FiniteOr(d->scaley, 1, kKind, d->id, "scaley");
    return fixed;
}

// A scale of magnitude below 0.001 keeps its sign (0 counts as positive): the shader divides by it.
float AwayFromZero(float v) {
    if (std::fabs(v) >= 0.001f) return v;
    return v < 0 ? -0.001f : 0.001f;
}

} // namespace

// Amounts of 0 leave all four components at 1. For px = 0.25 and py = -0.5 the result is (0.5, 1,
// 1, 0.75).
platform::Vector4 ImageScrollNode::Perspective(float px, float py) {
    return {py < 0 ? 1 + py : 1, px < 0 ? 1 + px : 1, py > 0 ? 1 - py : 1, px > 0 ? 1 - px : 1};
}

platform::Vector4 ImageScrollNode::Scale(float sx, float sy) { return {AwayFromZero(sx), AwayFromZero(sy), 0, 0}; }

float ImageScrollNode::Repeat(double t) {
    if (!std::isfinite(t)) return 0;
    // Subtracts as doubles and narrows last. -0.25 has floor -1 and gives 0.75; -1e-12 narrows to
    // exactly 1, which the next line turns into 0.
    const float r = float(t - std::floor(t));
    return r < 0 ? 0 : (r >= 1 ? 0 : r); // 1 only by rounding of a value just below a whole number
}

void ImageScrollNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    if (_imageNode) _imageNode->Preload(sink, description);
}

SceneGraph::Node* ImageScrollNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                          GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<Description>(description);
    // Tested before the image kind is called, because its Create throws on a null parent.
    if (!d || !parent || !_imageNode) return nullptr;
    d = Checked(std::move(d));
    auto* image = dynamic_cast<ImageNode::Node*>(_imageNode->Create(assets, d, parent));
    if (!image) return nullptr;
    // Ownership passes from the parent to `inner`; left in place, the picture would have two
    // owners. An early return below now destroys it.
    std::unique_ptr<SceneGraph::Node> inner = parent->RemoveChild(image);
    if (!inner) return nullptr;
    std::shared_ptr<platform::Shader> shader = _shader ? _shader : platform::Shader::Find(kDefaultShader);
    if (!shader) return nullptr; // logged by the registry
    // Must precede GetMaterials: replacing the shader makes new materials, and a list taken
    // earlier would send the offsets to the old ones.
    image->ReplaceShader(shader);
    std::vector<std::shared_ptr<platform::Material>> materials = image->GetMaterials();
    const platform::Vector4 perspective = Perspective(d->perspx, d->perspy), scale = Scale(d->scalex, d->scaley);
    for (const auto& m : materials) {
        m->SetVector("_Perspective", perspective);
        m->SetVector("_Scale", scale);
    }
    return new Node(d->id, std::move(inner), parent, std::move(materials), d->speedx, d->speedy);
}

ImageScrollNode::Node::Node(const std::string& name, std::unique_ptr<SceneGraph::Node> inner, GroupNode* parent,
                            std::vector<std::shared_ptr<platform::Material>> materials, float speedx, float speedy)
    : SceneGraph::Node(name), inner_(std::move(inner)), materials_(std::move(materials)), speed_{speedx, speedy},
      offsetId_(platform::Shader::PropertyToID("_Offset")) {
    if (parent) parent->AddChild(this);
}

void ImageScrollNode::Node::Update(float dt) {
    // One NaN or infinity added here would stay in time_ and hold the offset at 0 from then on.
    // With time_ 3 and speed 0.5, the offset is Repeat(1.5) = 0.5.
    if (std::isfinite(dt)) time_ += dt;
    const platform::Vector4 offset{Repeat(time_ * speed_.x), Repeat(time_ * speed_.y), 0, 0};
    for (const auto& m : materials_)
        m->SetVector(offsetId_, offset);
}

} // namespace narravel::player::scene2dnodes
