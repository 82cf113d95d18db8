/*
 * Dresses a DragonBones character from a tag string. The text is parsed into values per key, keys
 * are matched with the starts of slot names and values with parts of display names, and the
 * resulting calls go to the target node in order. This happens at construction and at every later
 * switch-on; switching off leaves the slots as they are.
 */
#include "nodes/skeletal/dragonbones_tags_node.h"

#include <algorithm>
#include <stdexcept>

#include "nodes/skeletal/dragonbones_companion.h"

namespace narravel::player::scene2dnodes::legacy {

// A piece "key:value" also sets the key for the plain pieces after it, which start out under
// "tag". So "a,hair:long,red,shoe:" gives tag [a], hair [long, red] and shoe []. A key that
// returns adds to its earlier values, and a piece starting with a colon is dropped.
DragonbonesTagsNode::TagTable DragonbonesTagsNode::ParseTags(std::string_view tags) {
    TagTable table;
    std::string key = "tag";
    size_t start = 0;
    while (start <= tags.size()) {
        size_t comma = tags.find(',', start);
        if (comma == std::string_view::npos) comma = tags.size();
        std::string_view piece = tags.substr(start, comma - start);
        start = comma + 1;
        if (piece.empty()) continue;
        size_t colon = piece.find(':');
        if (colon == std::string_view::npos) {
            table[key].emplace_back(piece);
        } else if (colon > 0) {
            key = std::string(piece.substr(0, colon));
            // Makes the entry even when no value follows, so that a bare "shoe:" still hides the
            // slots it matches.
            std::vector<std::string>& values = table[key];
            if (colon + 1 < piece.size()) values.emplace_back(piece.substr(colon + 1));
        }
    }
    return table;
}

// For every matching key a slot gets a hiding call, then a showing call if some display contains
// one of the values. The order matters: a slot without a fitting display stays hidden.
DragonbonesTagsNode::Calls DragonbonesTagsNode::Dress(const TagTable& table, const SlotTable& slots,
                                                      const std::optional<std::vector<std::string>>& ignoreSlots) {
    Calls calls;
    for (const auto& [slot, displays] : slots) {
        if (ignoreSlots && std::find(ignoreSlots->begin(), ignoreSlots->end(), slot) != ignoreSlots->end()) continue;
        for (const auto& [key, values] : table) {
            if (!slot.starts_with(key)) continue;
            calls.emplace_back(slot, std::nullopt);
            auto contains = [&](const std::string& display) {
                return std::any_of(values.begin(), values.end(),
                                   [&](const std::string& v) { return display.find(v) != std::string::npos; });
            };
            // The order of the displays decides, not that of the tags: with displays [short, long]
            // and values [long, short], short is chosen.
            auto it = std::find_if(displays.begin(), displays.end(), contains);
            if (it != displays.end()) calls.emplace_back(slot, *it);
        }
    }
    return calls;
}

SceneGraph::Node* DragonbonesTagsNode::Create(AssetSource*, const SceneGraph::NodeDescriptionPtr& description,
                                              GroupNode* parent) {
    auto d = std::dynamic_pointer_cast<const Description>(description);
    if (!d) throw std::invalid_argument("DragonbonesTagsNode: the description is not a tags description");
    return new Node(parent, std::move(d)); // owned by parent
}

DragonbonesTagsNode::Node::Node(GroupNode* parent, std::shared_ptr<const Description> description)
    : SceneGraph::Node(description->id), description_(std::move(description)),
      root_(parent ? parent->Root() : nullptr) {
    // The node joins the tree before it dresses. If the target is not in the tree yet, nothing
    // happens until the next switch-on.
    if (parent) parent->AddChild(this);
    SetActive(true);
}

DragonbonesNode::Node* DragonbonesTagsNode::Node::FindTarget() {
    // The remembered pointer is used only after the tree confirms that it still holds the node.
    // Without an id nothing is remembered, and the first DragonBones node is looked up on each
    // call.
    if (dragonbonesNode_ && IsInTree(root_, dragonbonesNode_)) return dragonbonesNode_;
    if (!description_->dragonbonesID) return FindFirstDragonbonesNode(root_);
    dragonbonesNode_ = FindDragonbonesNodeById(root_, *description_->dragonbonesID);
    return dragonbonesNode_;
}

void DragonbonesTagsNode::Node::SetActive(bool active) {
    if (!active) return;
    DragonbonesNode::Node* target = FindTarget();
    if (!target) return;
    TagTable table = ParseTags(description_->tags ? *description_->tags : std::string());
    // Missing or empty tags leave all slots untouched rather than hiding them.
    if (table.empty()) return;
    const SlotTable* slots = target->GetSlotDisplays();
    if (!slots) return;
    // The DragonBones node takes no null display name; "" names no display, so the slot shows nothing.
    for (auto& [slot, display] : Dress(table, *slots, description_->ignoreSlots))
        target->SetSlotDisplay(slot, display ? *display : std::string());
}

} // namespace narravel::player::scene2dnodes::legacy
