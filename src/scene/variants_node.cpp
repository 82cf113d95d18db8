/*
 * Resolves a variant group in two steps from the same description: Expand picks the child for the
 * variable's current value, and Create makes the group node under the parent.
 */
#include "scene/variants_node.h"

namespace narravel::player::scene2dnodes {

SceneGraph::NodeList VariantsNode::Expand(const SceneGraph::NodeDescriptionPtr& description,
                                          const SceneGraph::Variables& variables) {
    auto* d = dynamic_cast<const Description*>(description.get());
    if (!d) return {};
    auto var = variables.find(d->name);
    // An unset variable and one holding an empty string both give no child, so a variant keyed by
    // the empty string is not selected.
    if (var == variables.end() || var->second.empty()) return {};
    auto value = d->values.find(var->second);
    if (value == d->values.end()) return {};
    return {value->second};
}

SceneGraph::Node* VariantsNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                       GroupNode* parent) {
    if (!dynamic_cast<const Description*>(description.get()) || !parent) return nullptr;
    return new GroupNode(description->id, parent); // owned by parent
}

} // namespace narravel::player::scene2dnodes
