/*
 * Creates a text entity below its parent group's layer object and wraps it in a leaf node that
 * forwards node operations to the text mesh. The node reaches the mesh through a Ref that can
 * become null, so each operation fetches it anew and does nothing, or reports no bounds, once the
 * mesh is gone. Create must obtain the layer object before it computes the scale, since that
 * computation walks up from the objects made on the way.
 */
#include "scene/text_node.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::player::scene2dnodes {
namespace {

// The scale of the scene layer's root above the object's layer object: object root -> rig -> layer root.
platform::Vector2 LayerScale(GroupNode* parent, const std::string& layer) {
    platform::Vector2 s{1, 1};
    GroupNode* root = parent ? parent->Root() : nullptr;
    platform::Transform* t = root ? root->TryGetLayerTransform(layer) : nullptr;
    // Two steps up; if the chain is shorter, t ends null and the scale stays 1.
    for (int i = 0; i < 2 && t; ++i)
        t = t->Parent();
    if (!t) return s;
    // Each axis is judged alone: a local scale of (0, 2) gives (1, 2).
    platform::Vector3 local = t->LocalScale();
    // A degenerate layer scale would make the text infinitely large; keep it at 1 there.
    if (local.x != 0) s.x = local.x;
    if (local.y != 0) s.y = local.y;
    return s;
}

} // namespace

// The base is initialised before description_, so the id is read before the pointer is moved from.
TextNode::Node::Node(GroupNode* parent, TextMesh* textMesh, std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), textMesh_(textMesh), description_(std::move(description)) {
    if (parent) parent->AddChild(this);
}

// Covers a node deleted without Release; after Release the reference is null and nothing is
// destroyed twice.
TextNode::Node::~Node() {
    if (TextMesh* mesh = textMesh_.Get()) mesh->GetEntity().Destroy();
}

void TextNode::Node::SetDepth(float z) {
    if (TextMesh* mesh = textMesh_.Get()) {
        platform::Transform& t = mesh->GetTransform();
        platform::Vector3 p = t.LocalPosition();
        t.SetLocalPosition({p.x, p.y, z});
    }
}

void TextNode::Node::SetActive(bool active) {
    if (TextMesh* mesh = textMesh_.Get()) mesh->GetEntity().SetActive(active);
}

void TextNode::Node::SetLayerColor(const std::string& layer, platform::Color tint, float saturation) {
    if (layer != description_->layer) return;
    TextMesh* mesh = textMesh_.Get();
    if (!mesh) return;
    const Description& d = *description_;
    // Starts from the description's colour, not the mesh's present one, so repeated calls do not
    // multiply tints together. A red of 0.5 after saturation with a tint red of 0.5 gives 0.25.
    platform::Color c = SceneGraph::ColorWithSaturation({d.r, d.g, d.b, 1}, saturation);
    mesh->SetColor({tint.r * c.r, tint.g * c.g, tint.b * c.b, tint.a * c.a});
}

void TextNode::Node::SetVariables(const SceneGraph::Variables& variables) {
    // Without a variable the text set by Create stays for good.
    if (description_->variable.empty()) return;
    TextMesh* mesh = textMesh_.Get();
    if (!mesh) return;
    auto it = variables.find(description_->variable);
    mesh->SetText(it == variables.end() ? std::string() : it->second);
}

bool TextNode::Node::GetBounds(platform::Bounds& box) {
    TextMesh* mesh = textMesh_.Get();
    if (!mesh) {
        box = {};
        return false;
    }
    // An inactive text still fills box; only the return value tells the caller to ignore it.
    box = mesh->WorldBounds();
    return mesh->GetEntity().ActiveInHierarchy();
}

// Tests the enclosing box in x and y, edges included, so gaps between glyphs count as hits.
bool TextNode::Node::HitTest(platform::Vector2 worldPoint) {
    platform::Bounds box;
    if (!GetBounds(box)) return false;
    platform::Vector3 lo = box.min(), hi = box.max();
    return worldPoint.x >= lo.x && worldPoint.x <= hi.x && worldPoint.y >= lo.y && worldPoint.y <= hi.y;
}

void TextNode::Node::Release() {
    if (TextMesh* mesh = textMesh_.Get()) {
        mesh->GetEntity().SetActive(false);
        mesh->GetEntity().Destroy();
    }
    textMesh_.Reset();
}

SceneGraph::Node* TextNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description, GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d || !parent || d->fontSize < 1) return nullptr;
    platform::Transform* layerObject = parent->GetOrAdd(d->layer);
    if (!layerObject) return nullptr;
    platform::Entity* entity = layerObject->GetWorld().CreateEntity(d->id, &layerObject->GetEntity());
    entity->SetLayer(layerObject->GetEntity().Layer());
    auto* mesh = entity->AddComponent<TextMesh>();
    mesh->SetText(d->text);
    // Twice the size, saturated: the text renderer clamps to its own limit anyway.
    mesh->SetFontSize(d->fontSize > 256 ? 512 : 2 * d->fontSize);
    mesh->SetColor({d->r, d->g, d->b, d->a});
    switch (d->alignment) {
    case TextAlignment::Left:
        mesh->SetAnchor(platform::TextAnchor::MiddleLeft);
        break;
    case TextAlignment::Center:
        mesh->SetAnchor(platform::TextAnchor::MiddleCenter);
        break;
    case TextAlignment::Right:
        mesh->SetAnchor(platform::TextAnchor::MiddleRight);
        break;
    default:
        break; // the text mesh's own default anchor
    }
    platform::Vector2 s = LayerScale(parent, d->layer);
    // Dividing by the layer's scale cancels it: a layer scale of 0.5 gives 0.25 here, and 0.25 *
    // 0.5 is 0.125 again. Scales of the groups in between still apply.
    entity->GetTransform().SetLocalScale({0.125f / s.x, 0.125f / s.y, 1});
    return new Node(parent, mesh, d); // owned by parent
}

} // namespace narravel::player::scene2dnodes
