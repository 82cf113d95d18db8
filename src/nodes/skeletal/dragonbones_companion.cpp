/*
 * Tree searches that recognise nodes by their dynamic type, so a match of another kind yields null
 * and never a wrongly typed pointer.
 */
#include "nodes/skeletal/dragonbones_companion.h"

namespace narravel::player::scene2dnodes {

DragonbonesNode::Node* FindDragonbonesNodeById(GroupNode* root, std::string_view id) {
    if (!root) return nullptr;
    return dynamic_cast<DragonbonesNode::Node*>(root->FindNode(id));
}

DragonbonesNode::Node* FindFirstDragonbonesNode(const GroupNode* node) {
    if (!node) return nullptr;
    for (const auto& child : node->Children()) {
        if (!child) continue;
        // The child itself is tested before its own children, which gives the depth-first order.
        if (auto* found = dynamic_cast<DragonbonesNode::Node*>(child.get())) return found;
        if (auto* group = dynamic_cast<const GroupNode*>(child.get()))
            if (auto* found = FindFirstDragonbonesNode(group)) return found;
    }
    return nullptr;
}

// Compares addresses only and never reads through node, so it can be asked about a node that has
// already been destroyed.
bool IsInTree(const GroupNode* root, const SceneGraph::Node* node) {
    if (!root || !node) return false;
    if (root == node) return true;
    for (const auto& child : root->Children()) {
        if (child.get() == node) return true;
        if (auto* group = dynamic_cast<const GroupNode*>(child.get()))
            if (IsInTree(group, node)) return true;
    }
    return false;
}

} // namespace narravel::player::scene2dnodes
