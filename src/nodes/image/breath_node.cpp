/*
 * Swaps the shader of an image node that is already in the tree, then feeds that node's materials
 * new sine offsets on each update. Create collects the height map, the shader and a description
 * with finite numbers; the constructor joins the parent and makes the first attempt to bind.
 * SetActive does the binding and stores the target's material list, which Update then writes to.
 * The swap has to come before the list is taken, because it gives the target new materials.
 */
#include "nodes/image/breath_node.h"

#include <cmath>

#include "nodes/image/field_check.h"
#include "platform/core/random.h"
#include "resources/texture_loader.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes::legacy {
namespace {

constexpr const char* kKind = "Breath node";

// The description with every number finite; the same object when nothing needed fixing.
std::shared_ptr<const BreathNode::Description> Checked(std::shared_ptr<const BreathNode::Description> d) {
    const float values[] = {d->weightRX, d->weightRY, d->speedR, d->weightGX, d->weightGY, d->speedG,
                            d->weightBX, d->weightBY, d->speedB, d->weightAX, d->weightAY, d->speedA};
    bool finite = true;
    for (float v : values)
        finite = finite && std::isfinite(v);
    if (finite) return d;
    // The description is const and may be shared, so repairs go into a copy. A bad weight becomes
    // 0, which stills that one component; a bad speed becomes 1 and the wave keeps moving.
    auto f = std::make_shared<BreathNode::Description>(*d);
    const std::string& id = d->id;
    f->weightRX = FiniteOr(d->weightRX, 0, kKind, id, "weightRX");
    f->weightRY = FiniteOr(d->weightRY, 0, kKind, id, "weightRY");
    f->speedR = FiniteOr(d->speedR, 1, kKind, id, "speedR");
    f->weightGX = FiniteOr(d->weightGX, 0, kKind, id, "weightGX");
    f->weightGY = FiniteOr(d->weightGY, 0, kKind, id, "weightGY");
    f->speedG = FiniteOr(d->speedG, 1, kKind, id, "speedG");
    f->weightBX = FiniteOr(d->weightBX, 0, kKind, id, "weightBX");
    f->weightBY = FiniteOr(d->weightBY, 0, kKind, id, "weightBY");
    f->speedB = FiniteOr(d->speedB, 1, kKind, id, "speedB");
    f->weightAX = FiniteOr(d->weightAX, 0, kKind, id, "weightAX");
    f->weightAY = FiniteOr(d->weightAY, 0, kKind, id, "weightAY");
    f->speedA = FiniteOr(d->speedA, 1, kKind, id, "speedA");
    return f;
}

platform::Vector4 Mul(platform::Vector4 a, platform::Vector4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }

} // namespace

void BreathNode::Preload(AssetRequestSink& sink, const SceneGraph::NodeDescriptionPtr& description) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d || d->heightmap.empty()) return;
    sink.Request<TextureLoader>(d->heightmap, {});
}

SceneGraph::Node* BreathNode::Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                                     GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d || !parent || !assets || d->heightmap.empty()) return nullptr;
    std::shared_ptr<platform::Texture> heightMap = assets->Get<platform::Texture>(d->heightmap, {});
    if (!heightMap) return nullptr;
    std::shared_ptr<platform::Shader> shader = _shader ? _shader : platform::Shader::Find(kDefaultShader);
    if (!shader) return nullptr; // logged by the registry
    // With clamping, reads past the height map's edge repeat the border texel instead of wrapping
    // to the opposite side.
    heightMap->SetWrapMode(platform::TextureWrapMode::Clamp);
    return new Node(parent, Checked(std::move(d)), std::move(heightMap), std::move(shader));
}

// The base class is initialised first, so description->id is read before the pointer is moved
// away. The body must use description_.
BreathNode::Node::Node(GroupNode* parent, std::shared_ptr<const Description> description,
                       std::shared_ptr<platform::Texture> heightMap, std::shared_ptr<platform::Shader> shader)
    : SceneGraph::Node(description->id), description_(std::move(description)), root_(parent->Root()),
      heightMap_(std::move(heightMap)), shader_(std::move(shader)),
      offsetRGId_(platform::Shader::PropertyToID("_OffsetRG")),
      offsetBAId_(platform::Shader::PropertyToID("_OffsetBA")) {
    const Description& d = *description_;
    weightsRG_ = {d.weightRX, d.weightRY, d.weightGX, d.weightGY};
    weightsBA_ = {d.weightBX, d.weightBY, d.weightAX, d.weightAY};
    // Random starting points keep waves of equal speed, within one node or across several, from
    // moving in step.
    phase_.x = platform::Random::Range(0.0f, 10.0f);
    phase_.y = platform::Random::Range(0.0f, 10.0f);
    phase_.z = platform::Random::Range(0.0f, 10.0f);
    phase_.w = platform::Random::Range(0.0f, 10.0f);
    // The sine argument grows by 2 * speed per unit of dt, so a speed of 1 completes a swing in
    // pi, about 3.14, units.
    speed_ = {2 * d.speedR, 2 * d.speedG, 2 * d.speedB, 2 * d.speedA};
    parent->AddChild(this);
    SetActive(true);
}

const std::vector<std::shared_ptr<platform::Material>>& BreathNode::Node::materials() const {
    // The static empty list lets an unbound node return a reference that stays valid.
    static const std::vector<std::shared_ptr<platform::Material>> none;
    return materials_ ? *materials_ : none;
}

void BreathNode::Node::SetActive(bool active) {
    // Deactivating neither undoes the shader swap nor drops the materials, and a bound node never
    // binds again.
    if (!active || materials_ || !root_) return;
    auto* target = dynamic_cast<ImageNode::Node*>(root_->FindNode(description_->target));
    if (!target || !target->quad()) return;
    target->ReplaceShader(shader_);
    // The copied list shares ownership of the materials, so Update can still write to them after
    // the target has been released.
    materials_ = target->GetMaterials();
    for (const auto& m : *materials_)
        m->SetTexture("_HeightTex", heightMap_);
}

void BreathNode::Node::Update(float dt) {
    if (!materials_) return;
    // One NaN or infinite step would stay in the sum and spoil the later offsets, so such a step
    // is skipped.
    if (std::isfinite(dt)) time_ += dt;
    const float t = float(time_);
    const platform::Vector4 a{phase_.x + t * speed_.x, phase_.y + t * speed_.y, phase_.z + t * speed_.z,
                              phase_.w + t * speed_.w};
    const platform::Vector4 s{std::sin(a.x), std::sin(a.y), std::sin(a.z), std::sin(a.w)};
    // Products go component by component, so speedG drives weightRY and weightBY, and speedB
    // drives weightGX and weightAX.
    const platform::Vector4 rg = Mul(s, weightsRG_), ba = Mul(s, weightsBA_);
    for (const auto& m : *materials_) {
        m->SetVector(offsetRGId_, rg);
        m->SetVector(offsetBAId_, ba);
    }
}

} // namespace narravel::player::scene2dnodes::legacy
