/*
 * Tells a record registry which scene description types exist, under which stored names, and which
 * members each one has. One overload fills whatever registry it is given; the other fills the
 * global one a single time, after the drama records.
 */
#include "scene/scene_registered_types.h"

#include <mutex>

#include "drama/registered_types.h"
#include "scene/anchor_node.h"
#include "scene/scene_graph.h"
#include "scene/sequence_node.h"
#include "scene/text_node.h"
#include "scene/transform_node.h"
#include "scene/variants_node.h"

namespace narravel::player {

// The quoted type and member names are separate from the C++ identifiers, so renaming a class or
// field in code need not change them. Changing a quoted name changes what the registry knows the
// type or member by, and so affects scene files that already use it.
void RegisterSceneRecords(drama::RecordRegistry& r) {
    using namespace scene2dnodes;
    using NodeDescription = SceneGraph::NodeDescription;
    using LayerDescription = SceneGraph::LayerDescription;
    NARRAVEL_RECORD(r, NodeDescription, "Narravel.Player.Scene2D+NodeDescription", id);
    NARRAVEL_RECORD(r, LayerDescription, "Narravel.Player.Scene2D+LayerDescription", name, influence);
    // Derived entries list only the members their own kind adds; `id` comes from the
    // NodeDescription entry they name as their base.
    NARRAVEL_RECORD_DERIVED(r, TransformNode::Description, NodeDescription,
                            "Narravel.Player.Scene2DNodes.TransformNode+Description")
        .Member("x", &TransformNode::Description::x)
        .Member("y", &TransformNode::Description::y)
        .Member("scale", &TransformNode::Description::scale)
        .Member("children", &TransformNode::Description::children);
    NARRAVEL_RECORD_DERIVED(r, AnchorNode::Description, NodeDescription,
                            "Narravel.Player.Scene2DNodes.AnchorNode+Description")
        .Member("layer", &AnchorNode::Description::layer)
        .Member("x", &AnchorNode::Description::x)
        .Member("y", &AnchorNode::Description::y)
        .Member("scale", &AnchorNode::Description::scale);
    // A frame is a plain record rather than a node description: it has no id of its own and holds
    // its node as a member.
    NARRAVEL_RECORD(r, SequenceNode::Frame, "Narravel.Player.Scene2DNodes.SequenceNode+Frame")
        .Member("node", &SequenceNode::Frame::node)
        .Member("delay", &SequenceNode::Frame::delay);
    NARRAVEL_RECORD_DERIVED(r, SequenceNode::Description, NodeDescription,
                            "Narravel.Player.Scene2DNodes.SequenceNode+Description")
        .Member("frames", &SequenceNode::Description::frames)
        .Member("loop", &SequenceNode::Description::loop);
    NARRAVEL_RECORD_DERIVED(r, VariantsNode::Description, NodeDescription,
                            "Narravel.Player.Scene2DNodes.VariantsNode+Description")
        .Member("name", &VariantsNode::Description::name)
        .Member("values", &VariantsNode::Description::values);
    NARRAVEL_RECORD_ENUM(r, TextNode::TextAlignment, "TextAlignment", Left, Center, Right);
    NARRAVEL_RECORD_DERIVED(r, TextNode::Description, NodeDescription,
                            "Narravel.Player.Scene2DNodes.TextNode+Description")
        .Member("text", &TextNode::Description::text)
        .Member("fontSize", &TextNode::Description::fontSize)
        .Member("r", &TextNode::Description::r)
        .Member("g", &TextNode::Description::g)
        .Member("b", &TextNode::Description::b)
        .Member("a", &TextNode::Description::a)
        .Member("alignment", &TextNode::Description::alignment)
        .Member("layer", &TextNode::Description::layer)
        .Member("variable", &TextNode::Description::variable);
}

void RegisterSceneRecords() {
    static std::once_flag once;
    // Concurrent first callers wait here until the registration has finished, so none returns to a
    // half-filled registry. If the registration throws, the flag stays unset and the next call
    // tries again.
    std::call_once(once, [] {
        drama::RegisterDramaRecords();
        RegisterSceneRecords(drama::RecordRegistry::Global());
    });
}

} // namespace narravel::player
