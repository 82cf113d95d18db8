#pragma once
// The scene graph: how a scene object's content is described, built and kept.
//
// A scene object's content is a tree of runtime nodes (SceneGraph::Node) built from a tree of plain
// description records (SceneGraph::NodeDescription, stored in scene files). Each node kind supplies a
// description type derived from NodeDescription, a runtime class derived from Node (group kinds derive
// from TransformNode::Node, transform_node.h) and a NodeFactory (node_factory.h) that it registers for its
// own description type while its component is enabled.
//
// SceneGraph holds the scene-wide parts of this: the name table (node names -> small integer ids), the
// factory registry (by exact run-time description type), the scene size, and the two walks:
//   PreloadTree  collects the name ids of a tree and lets each factory request its assets;
//   BuildTree    builds or rebuilds a tree under a parent group, reusing children by name id.
// The 2D scene module class `Scene2D` derives from SceneGraph, so `Scene2D::Node`, `Scene2D::NodeDescription`,
// `Scene2D::RegisterFactory<T>` and the rest name these same things.
//
// Limits: main thread only; all state is process-wide (ResetStaticsForTesting clears it). Description trees from
// data are walked at most kMaxTreeDepth levels deep, so a cyclic or absurdly deep tree is cut off with an
// error instead of overflowing the stack.
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <tsl/ordered_map.h>

#include "drama/commands/scene2d_commands.h"
#include "engine/variable_store.h"
#include "platform/core/math.h"
#include "platform/crypto/guid.h"
#include "platform/data/record.h"
#include "platform/gfx/mesh.h"

namespace narravel::platform {
class Material;
}

namespace narravel::player {

class AssetRequestSink;
class AssetSource;
class NodeFactory;
namespace scene2dnodes {
class GroupNode;
}

class SceneGraph {
public:
    // An object's variables: variable name -> value, in insertion order (the story variables' map type,
    // so a VariableStore's `variables` can be handed to the walks as they are).
    using Variables = VariableMap;

    // Base of every node description record. `id` names the node built from it.
    struct NodeDescription : platform::Record {
        std::string id = platform::NewGuid();
    };
    using NodeDescriptionPtr = std::shared_ptr<NodeDescription>;
    using NodeList = std::vector<NodeDescriptionPtr>;

    // One scene layer of the scene data. An empty name makes no layer.
    struct LayerDescription : platform::Record {
        std::string name;
        float influence = 1; // how strongly the layer follows the camera (parallax_camera_rig.h)
    };

    // Stands for a description id that the current table lacks; no factory is registered for it, so an
    // object that refers to it builds an empty tree.
    struct MissingDescription : NodeDescription {
        MissingDescription() = default;
        explicit MissingDescription(std::string missingId) { id = std::move(missingId); }
    };

    // Abstract base of every runtime node. The base operations do nothing (GetBounds gives an all-zero
    // box and false, HitTest false, GetLayers null); kinds override what they need. A node is owned by its
    // parent group (its constructor hands itself to the parent's AddChild); the engine objects it creates
    // are its own and are destroyed by Release, after which the node is not used again.
    class Node {
    public:
        virtual ~Node() = default;
        Node(const Node&) = delete;
        Node& operator=(const Node&) = delete;

        // The id of a name in the scene-wide table: -1 for an empty name; the existing id; a new id (the
        // table's entry count) when create is set; else -1. Lookups pass create = false and never grow it.
        static int GetNameId(std::string_view name, bool create);

        int nameId = -1;

        // Depth offset (local z) of the node inside its object.
        virtual void SetDepth(float /*z*/) {}
        virtual void SetActive(bool /*active*/) {}
        // Tint and saturation of one scene layer; only nodes drawing into that layer apply them.
        virtual void SetLayerColor(const std::string& /*layer*/, platform::Color /*tint*/, float /*saturation*/) {}
        // t < 0: start the animation from its beginning, looping; t >= 0: pose it at fraction t; "" stops.
        virtual void Animate(const std::string& /*animation*/, float /*t*/) {}
        virtual void SetVariables(const Variables& /*variables*/) {}
        // World-space box of what the node draws; false (all-zero box) when nothing measurable.
        virtual bool GetBounds(platform::Bounds& box) {
            box = {};
            return false;
        }
        virtual bool HitTest(platform::Vector2 /*worldPoint*/) { return false; }
        // Names of the scene layers the node draws into; nullopt when none.
        virtual std::optional<std::vector<std::string>> GetLayers() { return std::nullopt; }
        // The default does nothing and says so (HasEmptyUpdate), so a group can leave the node out of later
        // updates without touching it.
        virtual void Update(float /*dt*/) { emptyUpdate_ = true; }
        bool HasEmptyUpdate() const { return emptyUpdate_; }
        // True when an Update of the node is known to do nothing (a group: nothing below it updates).
        virtual bool IsIdleInUpdate() const { return emptyUpdate_; }
        virtual void Release() {}

    protected:
        explicit Node(std::string_view name) : nameId(GetNameId(name, true)) {}

    private:
        bool emptyUpdate_ = false;
    };

    // What the scene keeps of an object while preparing a chapter's commands.
    struct PreparedObject {
        NodeDescriptionPtr description;
        Variables variables;
        std::set<int> nameIds; // every name id the object's trees can contain (from PreloadTree)
        std::vector<std::shared_ptr<const commands::scene2d::SetObjectVars>> setVars;
    };

    static constexpr int kMaxTreeDepth = 128;

    // Factories by exact description type. The first registration for a type wins; unregistering removes
    // the entry only when it maps to the same factory.
    template <class T> static void RegisterFactory(NodeFactory* factory) { RegisterFactory(typeid(T), factory); }
    template <class T> static void UnregisterFactory(NodeFactory* factory) { UnregisterFactory(typeid(T), factory); }
    static void RegisterFactory(std::type_index type, NodeFactory* factory);
    static void UnregisterFactory(std::type_index type, NodeFactory* factory);
    // The factory registered for the description's exact run-time type, or null.
    static NodeFactory* FindFactory(const NodeDescription& description);

    // Preload walk: for each description with a factory, adds its name id to nameIds, lets the factory
    // request assets (when sink is given) and walks what Expand returns. Unregistered types are skipped
    // with their subtree.
    static void PreloadTree(AssetRequestSink* sink, std::set<int>& nameIds, const NodeDescriptionPtr& description,
                            const Variables& variables);
    // Build walk under parent (null parent: nothing is built). A direct child with the description's name
    // id is shown again and reused; otherwise the factory creates one. Under a group, every current child
    // is hidden before the expanded descriptions are walked. Exceptions from a factory end that
    // description's walk silently; the rest of the tree is still built.
    static void BuildTree(AssetSource* assets, const NodeDescriptionPtr& description, scene2dnodes::GroupNode* parent,
                          const Variables& variables);

    // The colour with saturation s: r, g, b move from their grey (0.299 r + 0.587 g + 0.114 b) by s, alpha
    // becomes (a - 1) s + 1.
    static platform::Color ColorWithSaturation(platform::Color c, float s);
    // A layer colour on a node's materials: their colour becomes rgb (each keeps its alpha) and
    // "_Saturation" the saturation; the "SATURATION" keyword goes on once the saturation leaves 1 by more
    // than 0.001 and stays on (`saturationEnabled` remembers that for the node, so later materials get it too).
    static void TintMaterials(const std::vector<std::shared_ptr<platform::Material>>& materials, platform::Color rgb,
                              float saturation, bool& saturationEnabled);

    // Scene size in scene pixels (0 until the scene data sets it).
    static inline int sceneWidth = 0;
    static inline int sceneHeight = 0;

    static size_t NameTableSize();
    // Empties the name table; only while no scene object (and so no named node) exists.
    static void ClearNameTable();
    // Clears the name table, the factory registry and the scene size.
    static void ResetStaticsForTesting();

private:
    static void PreloadTree(AssetRequestSink* sink, std::set<int>& nameIds, const NodeDescriptionPtr& description,
                            const Variables& variables, int depth);
    static void BuildTree(AssetSource* assets, const NodeDescriptionPtr& description, scene2dnodes::GroupNode* parent,
                          const Variables& variables, int depth);
};

} // namespace narravel::player
