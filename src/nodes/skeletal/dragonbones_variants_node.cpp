/*
 * Turns the object's variables into slot displays and an animation on a DragonBones node. Each
 * SetVariables call finds the target, has Choose work out a complete Choice from the description
 * and the variables, then applies it: slots first, animation last. Choose touches no node, so the
 * decision depends on its two arguments alone. The node remembers no earlier choice, only the
 * target it found, so a pass sends the listed slots again even when nothing changed.
 */
#include "nodes/skeletal/dragonbones_variants_node.h"

#include <algorithm>
#include <stdexcept>

#include "nodes/skeletal/dragonbones_companion.h"

namespace narravel::player::scene2dnodes {

bool DragonbonesVariantsNode::Condition::Check(const SceneGraph::Variables& variables) const {
    auto it = variables.find(name);
    bool found =
        it != variables.end() && values && std::find(values->begin(), values->end(), it->second) != values->end();
    // != works as an exclusive or. With values [happy, calm] and the variable at "sad", found is
    // false: a plain condition fails and a negative one holds.
    return found != negative;
}

bool DragonbonesVariantsNode::Conditions::Check(const SceneGraph::Variables& variables) const {
    if (!conditions) return true;
    for (const Condition& c : *conditions)
        if (!c.Check(variables)) return false;
    return true;
}

DragonbonesVariantsNode::Choice DragonbonesVariantsNode::Choose(const Description& d,
                                                                const SceneGraph::Variables& variables) {
    Choice choice;
    if (d.slots) {
        choice.slots.reserve(d.slots->size());
        for (const auto& [slot, candidates] : *d.slots) {
            std::optional<std::string> display;
            for (const auto& [name, conditions] : candidates) {
                if (conditions.Check(variables)) {
                    display = name;
                    break;
                }
            }
            // A slot with no matching candidate is still recorded, with nullopt. Leaving it out
            // would keep the display of an earlier pass showing.
            choice.slots.emplace_back(slot, std::move(display));
        }
    }
    if (d.animations) {
        for (const auto& [name, conditions] : *d.animations) {
            if (conditions.Check(variables)) {
                choice.animation = name;
                break;
            }
        }
    }
    return choice;
}

SceneGraph::Node* DragonbonesVariantsNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                                  GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("DragonbonesVariantsNode: the description is not a variants description");
    return new Node(parent, std::move(d)); // owned by parent
}

// The base class is initialised before the members, so description->id is read before the move
// empties the pointer. description must not be null; Create checks that.
DragonbonesVariantsNode::Node::Node(GroupNode* parent, std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), description_(std::move(description)),
      root_(parent ? parent->Root() : nullptr) {
    if (parent) parent->AddChild(this);
}

DragonbonesNode::Node* DragonbonesVariantsNode::Node::FindDragonbonesNode() {
    // The stored pointer owns nothing and the target can leave the tree between passes, so it is
    // returned only after the membership test.
    if (dragonbonesNode_ && IsInTree(root_, dragonbonesNode_)) return dragonbonesNode_;
    dragonbonesNode_ = FindDragonbonesNodeById(root_, description_->dragonbonesID);
    return dragonbonesNode_;
}

void DragonbonesVariantsNode::Node::SetVariables(const SceneGraph::Variables& variables) {
    DragonbonesNode::Node* target = FindDragonbonesNode();
    if (!target) return;
    Choice choice = Choose(*description_, variables);
    for (const auto& [slot, display] : choice.slots)
        target->SetSlotDisplay(slot, display ? *display : std::string()); // "": nothing shown
    if (choice.animation) target->Animate(*choice.animation, -1);
}

} // namespace narravel::player::scene2dnodes
