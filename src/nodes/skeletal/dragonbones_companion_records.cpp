/*
 * Declares, for each companion description, the type name it is recorded under and the fields it
 * carries. A field that is not listed here is not part of the record, so a new description field
 * needs an entry as well.
 */
#include "drama/record_registry.h"
#include "nodes/skeletal/dragonbones_companion.h"
#include "nodes/skeletal/dragonbones_skin_node.h"
#include "nodes/skeletal/dragonbones_tags_node.h"
#include "nodes/skeletal/dragonbones_variants_node.h"

namespace narravel::player::scene2dnodes {

void RegisterDragonbonesCompanionRecords(drama::RecordRegistry& reg) {
    // The derived form names SceneGraph::NodeDescription as the base record, which is why the
    // scene records have to be in the registry before this runs.
    NARRAVEL_RECORD_DERIVED(reg, DragonbonesSkinNode::Description, SceneGraph::NodeDescription,
                            "Narravel.Player.Scene2DNodes.DragonbonesSkinNode+Description", dragonbonesID, path,
                            atlasPaths);
    using V = DragonbonesVariantsNode;
    // Condition and Conditions name no base record, unlike the three node descriptions.
    NARRAVEL_RECORD(reg, V::Condition, "Narravel.Player.Scene2DNodes.DragonbonesVariantsNode+Condition", negative, name,
                    values);
    NARRAVEL_RECORD(reg, V::Conditions, "Narravel.Player.Scene2DNodes.DragonbonesVariantsNode+Conditions", conditions);
    NARRAVEL_RECORD_DERIVED(reg, V::Description, SceneGraph::NodeDescription,
                            "Narravel.Player.Scene2DNodes.DragonbonesVariantsNode+Description", dragonbonesID, slots,
                            animations);
    NARRAVEL_RECORD_DERIVED(reg, legacy::DragonbonesTagsNode::Description, SceneGraph::NodeDescription,
                            "Narravel.Player.Scene2DNodes.Legacy.DragonbonesTagsNode+Description", dragonbonesID, tags,
                            ignoreSlots);
}

} // namespace narravel::player::scene2dnodes
