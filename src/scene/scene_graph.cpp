/*
 * Walks node descriptions to preload their assets or to build and update the live node tree. Each
 * description's type selects a factory, which creates the node and expands the description into
 * children for the current variables; the walk then recurses into those. Names and factories sit
 * in process-wide tables without a lock, so callers must not use them from several threads at
 * once.
 */
#include "scene/scene_graph.h"

#include <cmath>
#include <exception>
#include <functional>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/gfx/material.h"
#include "scene/node_factory.h"
#include "scene/transform_node.h"

namespace narravel::player {

namespace {
const bool kSceneGraphStatics = platform::Statics::Join("scene.graph", [] { SceneGraph::ResetStaticsForTesting(); });
} // namespace
namespace {

// is_transparent lets find take a string_view, so a lookup builds no std::string.
struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

std::unordered_map<std::string, int, NameHash, std::equal_to<>>& NameTable() {
    static std::unordered_map<std::string, int, NameHash, std::equal_to<>> table;
    return table;
}

std::unordered_map<std::type_index, NodeFactory*>& Factories() {
    static std::unordered_map<std::type_index, NodeFactory*> factories;
    return factories;
}

void ReportTooDeep(std::string_view walk, const std::string& id) {
    platform::Log::Error("Unable to " + std::string(walk) + " node \"" + id + "\": descriptions nest deeper than " +
                         std::to_string(SceneGraph::kMaxTreeDepth) + " levels");
}

} // namespace

// Ids count up from 0 in order of first use; -1 means an empty name or, without create, an unknown
// one. The table size can serve as the next id because single entries are not erased. After
// ClearNameTable numbering restarts, so older ids must be dropped.
int SceneGraph::Node::GetNameId(std::string_view name, bool create) {
    if (name.empty()) return -1;
    auto& table = NameTable();
    if (auto it = table.find(name); it != table.end()) return it->second;
    if (!create) return -1;
    int id = static_cast<int>(table.size());
    table.emplace(std::string(name), id);
    return id;
}

size_t SceneGraph::NameTableSize() { return NameTable().size(); }
void SceneGraph::ClearNameTable() { NameTable().clear(); }

void SceneGraph::ResetStaticsForTesting() {
    NameTable().clear();
    Factories().clear();
    sceneWidth = 0;
    sceneHeight = 0;
}

void SceneGraph::RegisterFactory(std::type_index type, NodeFactory* factory) {
    if (!factory) return;
    // The first factory for a type wins; the table does not own it.
    Factories().try_emplace(type, factory);
}

void SceneGraph::UnregisterFactory(std::type_index type, NodeFactory* factory) {
    auto& factories = Factories();
    auto it = factories.find(type);
    // A factory that lost the registration cannot remove the winner.
    if (it != factories.end() && it->second == factory) factories.erase(it);
}

NodeFactory* SceneGraph::FindFactory(const NodeDescription& description) {
    auto& factories = Factories();
    // typeid gives the dynamic type and the match is exact, so a derived kind needs its own
    // factory.
    auto it = factories.find(std::type_index(typeid(description)));
    return it == factories.end() ? nullptr : it->second;
}

void SceneGraph::PreloadTree(AssetRequestSink* sink, std::set<int>& nameIds, const NodeDescriptionPtr& description,
                             const Variables& variables) {
    PreloadTree(sink, nameIds, description, variables, 0);
}

void SceneGraph::PreloadTree(AssetRequestSink* sink, std::set<int>& nameIds, const NodeDescriptionPtr& description,
                             const Variables& variables, int depth) {
    if (!description) return;
    NodeFactory* factory = FindFactory(*description);
    if (!factory) return;
    if (depth >= kMaxTreeDepth) {
        ReportTooDeep("preload", description->id);
        return;
    }
    // Names are collected even without a sink.
    int id = Node::GetNameId(description->id, true);
    if (id >= 0) nameIds.insert(id);
    if (sink) factory->Preload(*sink, description);
    for (const NodeDescriptionPtr& child : factory->Expand(description, variables))
        PreloadTree(sink, nameIds, child, variables, depth + 1);
}

void SceneGraph::BuildTree(AssetSource* assets, const NodeDescriptionPtr& description, scene2dnodes::GroupNode* parent,
                           const Variables& variables) {
    BuildTree(assets, description, parent, variables, 0);
}

void SceneGraph::BuildTree(AssetSource* assets, const NodeDescriptionPtr& description, scene2dnodes::GroupNode* parent,
                           const Variables& variables, int depth) {
    if (!description || !parent) return;
    try {
        NodeFactory* factory = FindFactory(*description);
        if (!factory) return;
        if (depth >= kMaxTreeDepth) {
            ReportTooDeep("build", description->id);
            return;
        }
        // Matching by id reuses nodes on a rebuild; siblings with the same id share one node.
        Node* node = parent->FindChild(description->id);
        if (node) {
            node->SetActive(true);
        } else {
            node = factory->Create(assets, description, parent);
            if (!node) return;
        }
        auto* group = dynamic_cast<scene2dnodes::GroupNode*>(node);
        if (!group) return;
        // Hides all children, and the recursion shows those still wanted: with a and b present, an
        // expansion to b and c leaves a hidden, shows b and creates c.
        for (const auto& child : group->Children())
            child->SetActive(false);
        for (const NodeDescriptionPtr& child : factory->Expand(description, variables))
            BuildTree(assets, child, group, variables, depth + 1);
    } catch (...) {
        // A failing kind loses only its own subtree; the rest of the object is still built.
    }
}

// s = 1 keeps the colour and s = 0 gives opaque grey. For (1, 0, 0, 0.5) at s = 0.5, grey is
// 0.299, so r is 0.65, g and b are 0.15 and alpha is 0.75.
platform::Color SceneGraph::ColorWithSaturation(platform::Color c, float s) {
    float grey = 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
    return {grey + (c.r - grey) * s, grey + (c.g - grey) * s, grey + (c.b - grey) * s, (c.a - 1) * s + 1};
}

void SceneGraph::TintMaterials(const std::vector<std::shared_ptr<platform::Material>>& materials, platform::Color rgb,
                               float saturation, bool& saturationEnabled) {
    // The caller's flag is set here but not cleared, so the keyword is still enabled when
    // saturation returns to 1.
    if (std::fabs(saturation - 1) > 0.001f) saturationEnabled = true;
    for (const auto& m : materials) {
        if (!m) continue;
        if (saturationEnabled) m->EnableKeyword("SATURATION");
        // Each material keeps its own alpha.
        m->SetColor({rgb.r, rgb.g, rgb.b, m->color().a});
        m->SetFloat("_Saturation", saturation);
    }
}

} // namespace narravel::player
