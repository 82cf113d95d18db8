/*
 * Registers the video node's alpha enum and description in the global record registry, and
 * attaches the node component to an entity. Adding a node registers the records first, and the
 * once flag makes later calls do nothing.
 */
#include <mutex>

#include "drama/record_registry.h"
#include "scene/scene_registered_types.h"
#include "video/video_node.h"

namespace narravel::player::scene2dnodes {

void RegisterVideoNodeRecords() {
    static std::once_flag once;
    std::call_once(once, [] {
        // The scene records go in first, because the description below is registered as derived
        // from the scene graph's node description.
        RegisterSceneRecords();
        drama::RecordRegistry& reg = drama::RecordRegistry::Global();
        using D = VideoNode::Description;
        NARRAVEL_RECORD_ENUM(reg, VideoNode::SeparateAlpha, "SeparateAlpha", Interleaved, AlphaOnRight, AlphaOnBottom);
        NARRAVEL_RECORD_DERIVED(reg, D, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.VideoNode+Description", path, layer, loop, x, y, w, h, r,
                                g, b, a, separateAlpha);
    });
}

VideoNode* AddVideoNodeKind(platform::Entity& host) {
    RegisterVideoNodeRecords();
    return host.AddComponent<VideoNode>();
}

} // namespace narravel::player::scene2dnodes
