#pragma once
// DragonbonesTagsNode (older node family): an invisible node that dresses a DragonBones node of the same
// object from a short tag text each time it is switched on. The text names groups of slots by a name
// prefix and, for each group, words that the wanted display names contain:
//
//   "smile,hair:long,curly,eyes:"  ->  tag: [smile]   hair: [long, curly]   eyes: []
//
// Pieces are split at commas; a piece "key:value" makes key current (and adds value when not empty), a
// piece without a colon adds itself to the current key (at first "tag"), a piece starting with ":" is
// skipped. Every slot of the armature's default skin whose name starts with a key, in table order, is
// first cleared and then given its first display containing one of that key's values, so the last
// matching key decides. Slots in ignoreSlots and slots no key matches are left alone.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <tsl/ordered_map.h>

#include "nodes/skeletal/dragonbones_node.h"
#include "scene/node.h"
#include "scene/node_kind.h"

namespace narravel::player::scene2dnodes::legacy {

class DragonbonesTagsNode : public NodeKind<DragonbonesTagsNode> {
public:
    struct Description : SceneGraph::NodeDescription {
        std::optional<std::string> dragonbonesID; // absent: the first DragonBones node of the object
        std::optional<std::string> tags;          // absent reads as ""
        std::optional<std::vector<std::string>> ignoreSlots;
    };

    // Key -> values, keys in order of first appearance.
    using TagTable = tsl::ordered_map<std::string, std::vector<std::string>>;
    static TagTable ParseTags(std::string_view tags);

    // Slot name -> display names (the DragonBones node's table of its default skin).
    using SlotTable = std::map<std::string, std::vector<std::string>>;
    // The SetSlotDisplay calls of one pass, in order (nullopt: show nothing).
    using Calls = std::vector<std::pair<std::string, std::optional<std::string>>>;
    static Calls Dress(const TagTable& table, const SlotTable& slots,
                       const std::optional<std::vector<std::string>>& ignoreSlots);

    class Node : public SceneGraph::Node {
    public:
        Node(GroupNode* parent, std::shared_ptr<const Description> description);
        // true runs a whole pass (every time: the node keeps no active flag); false does nothing.
        void SetActive(bool active) override;
        // With an id: the node of that id, kept once found while still in the tree. Without one: the first
        // DragonBones node of the object, looked up on every call.
        DragonbonesNode::Node* FindTarget();

    private:
        std::shared_ptr<const Description> description_;
        GroupNode* root_ = nullptr;
        DragonbonesNode::Node* dragonbonesNode_ = nullptr;
    };

    SceneGraph::Node* Create(AssetSource* assets, const SceneGraph::NodeDescriptionPtr& description,
                             GroupNode* parent) override;
};

} // namespace narravel::player::scene2dnodes::legacy
