/*
 * Describes the scene data structs of the DragonBones node and its anchor node to the record
 * registry, each under a type name string and with a list of its fields. The structs are
 * registered from the inside out: the area, the interaction that may hold one, then the node
 * description with its list of interactions.
 */
#include "drama/record_registry.h"
#include "nodes/skeletal/dragonbones_anchor_node.h"
#include "nodes/skeletal/dragonbones_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"

namespace narravel::player::scene2dnodes {

void RegisterDragonbonesNodeRecords(drama::RecordRegistry& reg) {
    using Interaction = DragonbonesNode::Description::Interaction;
    NARRAVEL_RECORD(reg, Interaction::Area, "Narravel.Player.Scene2DNodes.DragonbonesNode+Description+Interaction+Area",
                    x, y, w, h);
    NARRAVEL_RECORD(reg, Interaction, "Narravel.Player.Scene2DNodes.DragonbonesNode+Description+Interaction", bone,
                    limitX, limitY, limitR, wobbleFactor, wobbleSpeed, weight, interactRadius, interactArea,
                    drawBorder);
    // Lists what this struct adds to SceneGraph::NodeDescription; an inherited field such as id is
    // not repeated here, and the base type is named instead.
    NARRAVEL_RECORD_DERIVED(reg, DragonbonesNode::Description, SceneGraph::NodeDescription,
                            "Narravel.Player.Scene2DNodes.DragonbonesNode+Description", path, atlasPaths, armature,
                            layer, animation, interactions);
    NARRAVEL_RECORD_DERIVED(reg, DragonbonesAnchorNode::Description, SceneGraph::NodeDescription,
                            "Narravel.Player.Scene2DNodes.DragonbonesAnchorNode+Description", dragonbonesID, bone,
                            scale);
}

} // namespace narravel::player::scene2dnodes
