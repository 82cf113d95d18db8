/*
 * Declares the description records of the skeletal node kinds in the global record registry and
 * adds the kinds as components to a host entity. AddSkeletalNodeKinds runs the registration first,
 * so the records exist before any kind is added. The records are registered once per process,
 * while the components are added on every call.
 */
#include "nodes/skeletal/skeletal_node_kinds.h"

#include <mutex>

#include "drama/record_registry.h"
#include "nodes/skeletal/animation_node.h"
#include "nodes/skeletal/dragonbones_anchor_node.h"
#include "nodes/skeletal/dragonbones_companion.h"
#include "nodes/skeletal/dragonbones_node.h"
#include "nodes/skeletal/dragonbones_skin_node.h"
#include "nodes/skeletal/dragonbones_tags_node.h"
#include "nodes/skeletal/dragonbones_variants_node.h"
#include "nodes/skeletal/spine_node.h"
#include "nodes/skeletal/spine_skin_node.h"
#include "scene/scene_registered_types.h"

namespace narravel::player::scene2dnodes {

void RegisterSkeletalNodeRecords() {
    static std::once_flag once;
    // call_once makes a second caller on another thread wait until the first has finished, so
    // nobody returns to a half-filled registry. If the body throws, the flag stays unset and the
    // next call runs it again.
    std::call_once(once, [] {
        RegisterSceneRecords();
        drama::RecordRegistry& reg = drama::RecordRegistry::Global();
        NARRAVEL_RECORD_DERIVED(reg, SpineNode::Description, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.SpineNode+Description", path, atlasPath, layer, skin,
                                animation);
        NARRAVEL_RECORD_DERIVED(reg, SpineSkinNode::Description, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.SpineSkinNode+Description", spineID, skin);
        NARRAVEL_RECORD_DERIVED(reg, AnimationNode::Description, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.AnimationNode+Description", targetID, animation, track,
                                weight, speed, mix, loop);
        RegisterDragonbonesNodeRecords(reg);
        RegisterDragonbonesCompanionRecords(reg);
    });
}

SpineNode* AddSkeletalNodeKinds(platform::Entity& host) {
    RegisterSkeletalNodeRecords();
    host.AddComponent<SpineSkinNode>();
    host.AddComponent<AnimationNode>();
    host.AddComponent<DragonbonesNode>();
    host.AddComponent<DragonbonesAnchorNode>();
    host.AddComponent<DragonbonesSkinNode>();
    host.AddComponent<DragonbonesVariantsNode>();
    host.AddComponent<legacy::DragonbonesTagsNode>();
    // SpineNode is the kind handed back because the caller has something to set on it: the public
    // _shader, which Preload passes to the skeleton loader.
    return host.AddComponent<SpineNode>();
}

} // namespace narravel::player::scene2dnodes
