#include <mutex>

#include "drama/record_registry.h"
#include "nodes/image/image_node.h"
#include "scene/scene_registered_types.h"

namespace narravel::player::scene2dnodes {

void RegisterImageNodeRecords() {
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSceneRecords();
        drama::RecordRegistry& reg = drama::RecordRegistry::Global();
        using D = ImageNode::Description;
        NARRAVEL_RECORD_ENUM(reg, ImageNode::BlendMode, "BlendMode", Normal, Darken, Multiply, ColorBurn, LinearBurn,
                             Lighten, Screen, ColorDodge, LinearDodge, Overlay, SoftLight, HardLight, VividLight,
                             LinearLight);
        NARRAVEL_RECORD_DERIVED(reg, D, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.ImageNode+Description", path, layer, x, y, w, h,
                                blendMode, r, g, b, a);
    });
}

ImageNode* AddImageNodeKind(platform::Entity& host) {
    RegisterImageNodeRecords();
    return host.AddComponent<ImageNode>();
}

} // namespace narravel::player::scene2dnodes
