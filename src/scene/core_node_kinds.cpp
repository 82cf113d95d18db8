/*
 * Attaches the core node kinds to the caller's host entity as components; factory registration is
 * left to each component's enabling, so no factory is registered directly here.
 */
#include "scene/core_node_kinds.h"

#include "scene/anchor_node.h"
#include "scene/sequence_node.h"
#include "scene/text_node.h"
#include "scene/transform_node.h"
#include "scene/variants_node.h"

namespace narravel::player {

void AddCoreNodeKinds(platform::Entity& host) {
    using namespace scene2dnodes;
    host.AddComponent<TransformNode>();
    host.AddComponent<AnchorNode>();
    host.AddComponent<SequenceNode>();
    host.AddComponent<VariantsNode>();
    host.AddComponent<TextNode>();
}

} // namespace narravel::player
