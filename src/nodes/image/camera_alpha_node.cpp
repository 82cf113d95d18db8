/*
 * Turns the vertical scale of the group above the object's root into an alpha and writes it to the
 * materials of other image nodes. AlphaAt does the mapping and keeps no state; Update reads the
 * scale, searches the targets again and overwrites their alpha. The constructor, SetActive and
 * SetVariables all go through Update with a step of 0, which is enough because the result depends
 * on the current scale and not on elapsed time.
 */
#include "nodes/image/camera_alpha_node.h"

#include <algorithm>
#include <cmath>

#include "nodes/image/field_check.h"
#include "scene/transform_node.h"

namespace narravel::player::scene2dnodes::legacy {
namespace {

constexpr const char* kKind = "Camera-alpha node";

std::shared_ptr<const CameraAlphaNode::Description> Checked(std::shared_ptr<const CameraAlphaNode::Description> d) {
    if (std::isfinite(d->scaleFrom) && std::isfinite(d->scaleAlphaFrom) && std::isfinite(d->scaleTo) &&
        std::isfinite(d->scaleAlphaTo))
        return d;
    auto f = std::make_shared<CameraAlphaNode::Description>(*d);
    f->scaleFrom = FiniteOr(d->scaleFrom, 0, kKind, d->id, "scaleFrom");
    f->scaleAlphaFrom = FiniteOr(d->scaleAlphaFrom, 0, kKind, d->id, "scaleAlphaFrom");
    f->scaleTo = FiniteOr(d->scaleTo, 0, kKind, d->id, "scaleTo");
    f->scaleAlphaTo = FiniteOr(d->scaleAlphaTo, 0, kKind, d->id, "scaleAlphaTo");
    return f;
}

// AlphaAt is public and can receive a description that Checked has not seen, so it filters the
// fields itself, without a warning.
float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0; }

} // namespace

float CameraAlphaNode::AlphaAt(const Description& d, float s) {
    const float from = FiniteOrZero(d.scaleFrom), to = FiniteOrZero(d.scaleTo);
    const float alphaFrom = FiniteOrZero(d.scaleAlphaFrom), alphaTo = FiniteOrZero(d.scaleAlphaTo);
    if (!std::isfinite(s)) s = from;
    // A reversed range works too: from 2 to 1 with s at 1.5 gives -0.5 / -1, so t is 0.5.
    float t;
    if (from == to)
        t = s >= from ? 1.0f : 0.0f; // the ratio is 0 / 0 at from: the alpha steps to its "to" value there
    else
        t = std::clamp((s - from) / (to - from), 0.0f, 1.0f);
    const float alpha = alphaFrom + (alphaTo - alphaFrom) * t;
    return std::isfinite(alpha) ? alpha : alphaFrom; // huge opposite alphas can overflow the difference
}

SceneGraph::Node* CameraAlphaNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                          GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d || !parent) return nullptr;
    return new Node(parent, Checked(std::move(d)));
}

CameraAlphaNode::Node::Node(GroupNode* parent, std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), description_(std::move(description)), root_(parent->Root()) {
    parent->AddChild(this);
    SetActive(true);
}

const std::vector<ImageNode::Node*>& CameraAlphaNode::Node::GetTargets() {
    if (targets_) return *targets_;
    // The list is created before the root is checked, so an empty result is cached as well. Names
    // that match nothing add nothing, and a picture reached twice is merely written twice with the
    // same alpha.
    targets_.emplace();
    if (!root_) return *targets_;
    for (const std::string& name : description_->targets) {
        SceneGraph::Node* found = root_->FindNode(name);
        if (auto* image = dynamic_cast<ImageNode::Node*>(found)) {
            targets_->push_back(image);
        } else if (auto* group = dynamic_cast<GroupNode*>(found)) {
            for (const auto& child : group->Children())
                if (auto* picture = dynamic_cast<ImageNode::Node*>(child.get())) targets_->push_back(picture);
        }
    }
    return *targets_;
}

void CameraAlphaNode::Node::SetActive(bool) {
    // The flag is ignored: deactivating also searches again and writes the alpha.
    targets_.reset();
    Update(0);
}

void CameraAlphaNode::Node::SetVariables(const SceneGraph::Variables&) {
    targets_.reset();
    Update(0);
}

void CameraAlphaNode::Node::Update(float) {
    GroupNode* camera = root_ ? root_->Parent() : nullptr;
    if (!camera) return; // not inside a scene: no zoom to follow
    const float alpha = AlphaAt(*description_, camera->GetScaleY());
    targets_.reset(); // the scene may have released a listed node since the last search
    for (ImageNode::Node* image : GetTargets())
        for (const auto& m : image->GetMaterials()) {
            // Only the alpha is replaced, so a tint in r, g and b survives. The renderer's colour
            // still multiplies it: a description alpha of 0.5 and an alpha of 0.5 here show as
            // 0.25.
            const platform::Color c = m->color();
            m->SetColor({c.r, c.g, c.b, alpha});
        }
}

} // namespace narravel::player::scene2dnodes::legacy
