#pragma once
// Registration of the skeletal node kinds (Spine, Spine skin, animation).
#include "platform/core/entity.h"

namespace narravel::drama {
class RecordRegistry;
}

namespace narravel::player::scene2dnodes {

class SpineNode;

// Adds the Spine, skin and animation node records ("Narravel.Player.Scene2DNodes.SpineNode+Description",
// "...SpineSkinNode+Description", "...AnimationNode+Description") to the registry; safe to call again.
void RegisterSkeletalNodeRecords();

// The DragonBones node and anchor records ("...DragonbonesNode+Description" with its interactions,
// "...DragonbonesAnchorNode+Description"); called by RegisterSkeletalNodeRecords.
void RegisterDragonbonesNodeRecords(drama::RecordRegistry& registry);

// Declares the records and adds the three node kinds to the entity that hosts the scene's node kinds.
SpineNode* AddSkeletalNodeKinds(platform::Entity& host);

} // namespace narravel::player::scene2dnodes
