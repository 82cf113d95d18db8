#pragma once
// Declares the record types of the scene graph that scene files store: the node description base, the
// layer description and the descriptions of the core node kinds (transform, anchor, sequence with its
// frames, variants, text with its alignment enum). Call RegisterSceneRecords() once before the first read
// or write of scene data (cheap and safe to call again, from any thread); it declares the drama records
// first, since scene data is read through the same registry.
#include "drama/record_registry.h"

namespace narravel::player {

void RegisterSceneRecords();

// The same declarations into another registry (tests).
void RegisterSceneRecords(drama::RecordRegistry& registry);

} // namespace narravel::player
