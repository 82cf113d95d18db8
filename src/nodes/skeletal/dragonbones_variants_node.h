#pragma once
// DragonbonesVariantsNode: an invisible node that steers a DragonBones node of the same object from the
// object's own variables (SetObjectVars), not the story variables. On every SetVariables pass each listed
// slot gets the first candidate display whose conditions hold (nothing shown when none does), then the
// first animation whose conditions hold is started; when no animation holds the armature keeps its own.
// Maps keep the order of the scene data: it is the order of evaluation.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "nodes/skeletal/dragonbones_node.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes {

class DragonbonesVariantsNode : public NodeKind<DragonbonesVariantsNode> {
public:
    // One test on one variable: its value is one of `values` (inverted by `negative`). An absent variable
    // fails a positive test and passes a negative one; an absent value list holds no value.
    struct Condition : platform::Record {
        bool negative = false;
        std::string name;
        std::optional<std::vector<std::string>> values;
        bool Check(const SceneGraph::Variables& variables) const;
    };

    // Holds when every condition holds; an empty or absent list always holds.
    struct Conditions : platform::Record {
        std::optional<std::vector<Condition>> conditions;
        bool Check(const SceneGraph::Variables& variables) const;
    };

    using Candidates = tsl::ordered_map<std::string, Conditions>; // display or animation name -> when

    struct Description : SceneGraph::NodeDescription {
        std::string dragonbonesID;
        std::optional<tsl::ordered_map<std::string, Candidates>> slots; // slot name -> its displays
        std::optional<Candidates> animations;
    };

    // What one pass decides: per listed slot (in order) the display to show, nullopt for nothing; and the
    // animation to start, nullopt to leave the running one alone.
    struct Choice {
        std::vector<std::pair<std::string, std::optional<std::string>>> slots;
        std::optional<std::string> animation;
    };
    static Choice Choose(const Description& description, const SceneGraph::Variables& variables);

    class Node : public SceneGraph::Node {
    public:
        Node(GroupNode* parent, std::shared_ptr<const Description> description);
        void SetVariables(const SceneGraph::Variables& variables) override;
        // The DragonBones node named dragonbonesID in this object's tree. Kept once found (while it is
        // still in the tree); a miss is looked up again next time.
        DragonbonesNode::Node* FindDragonbonesNode();

    private:
        std::shared_ptr<const Description> description_;
        GroupNode* root_ = nullptr;
        DragonbonesNode::Node* dragonbonesNode_ = nullptr;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes
