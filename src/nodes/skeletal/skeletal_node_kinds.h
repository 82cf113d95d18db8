#pragma once
// Registration of the skeletal node kinds (Spine, Spine skin, animation).
#include "platform/core/entity.h"

namespace narravel::player::scene2dnodes {

class SpineNode;

// Adds the Spine, skin and animation node records ("Narravel.Player.Scene2DNodes.SpineNode+Description",
// "...SpineSkinNode+Description", "...AnimationNode+Description") to the registry; safe to call again.
void RegisterSkeletalNodeRecords();

// Declares the records and adds the three node kinds to the entity that hosts the scene's node kinds.
SpineNode* AddSkeletalNodeKinds(platform::Entity& host);

} // namespace narravel::player::scene2dnodes
