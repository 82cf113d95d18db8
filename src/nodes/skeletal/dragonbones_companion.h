#pragma once
// How the DragonBones companion nodes (skin, variants, tags) find the DragonBones node they act on: by
// description id from the root of their own object's tree, or the first one in that tree.
#include <string_view>

#include "nodes/skeletal/dragonbones_node.h"
#include "scene/transform_node.h"

namespace narravel::drama {
class RecordRegistry;
}

namespace narravel::player::scene2dnodes {

// Declares the skin, variants and tags node records ("...DragonbonesSkinNode+Description",
// "...DragonbonesVariantsNode+Description" with its "+Conditions" and "+Condition",
// "...Legacy.DragonbonesTagsNode+Description"); the scene records must be declared first.
void RegisterDragonbonesCompanionRecords(drama::RecordRegistry& registry);

// The node named id under root (depth first, root included) when it is a DragonBones node; null for an
// empty or unknown id, another kind of node or a null root.
DragonbonesNode::Node* FindDragonbonesNodeById(GroupNode* root, std::string_view id);

// The first DragonBones node among node's descendants, depth first in child order; node itself is not
// tested. Null when there is none.
DragonbonesNode::Node* FindFirstDragonbonesNode(const GroupNode* node);

// Whether node is root or one of its descendants. A companion keeps the node it found; this tells it
// whether that node is still part of the object (a pruned node is gone and must not be used).
bool IsInTree(const GroupNode* root, const SceneGraph::Node* node);

} // namespace narravel::player::scene2dnodes
