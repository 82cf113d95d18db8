/*
 * Registers the field lists of the image, scroll, breath and camera-alpha descriptions with the
 * global record registry, and attaches the matching node kinds to a host entity. Attaching runs
 * the registration first and then gives the scroll kind a pointer to the image kind, which it
 * needs to build its pictures.
 */
#include <mutex>

#include "drama/record_registry.h"
#include "nodes/image/breath_node.h"
#include "nodes/image/camera_alpha_node.h"
#include "nodes/image/image_node.h"
#include "nodes/image/image_scroll_node.h"
#include "scene/scene_registered_types.h"

namespace narravel::player::scene2dnodes {

void RegisterImageNodeRecords() {
    static std::once_flag once;
    // A second caller waits until the first has finished, so whoever returns from here finds the
    // records in place.
    std::call_once(once, [] {
        // Comes first because entries below name SceneGraph::NodeDescription as their base.
        RegisterSceneRecords();
        drama::RecordRegistry& reg = drama::RecordRegistry::Global();
        using D = ImageNode::Description;
        NARRAVEL_RECORD_ENUM(reg, ImageNode::BlendMode, "BlendMode", Normal, Darken, Multiply, ColorBurn, LinearBurn,
                             Lighten, Screen, ColorDodge, LinearDodge, Overlay, SoftLight, HardLight, VividLight,
                             LinearLight);
        NARRAVEL_RECORD_DERIVED(reg, D, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.ImageNode+Description", path, layer, x, y, w, h,
                                blendMode, r, g, b, a);
        using S = ImageScrollNode::Description;
        // The base here is the image description D, so this entry lists just the six scroll fields
        // and must follow D's own.
        NARRAVEL_RECORD_DERIVED(reg, S, D, "Narravel.Player.Scene2DNodes.ImageScrollNode+Description", speedx, speedy,
                                perspx, perspy, scalex, scaley);
        using B = legacy::BreathNode::Description;
        NARRAVEL_RECORD_DERIVED(reg, B, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.Legacy.BreathNode+Description", target, heightmap,
                                weightRX, weightRY, speedR, weightGX, weightGY, speedG, weightBX, weightBY, speedB,
                                weightAX, weightAY, speedA);
        using C = legacy::CameraAlphaNode::Description;
        NARRAVEL_RECORD_DERIVED(reg, C, SceneGraph::NodeDescription,
                                "Narravel.Player.Scene2DNodes.Legacy.CameraAlphaNode+Description", targets, scaleFrom,
                                scaleAlphaFrom, scaleTo, scaleAlphaTo);
    });
}

ImageNode* AddImageNodeKind(platform::Entity& host) {
    RegisterImageNodeRecords();
    auto* image = host.AddComponent<ImageNode>();
    // Without this pointer the scroll kind's Preload requests nothing and its Create returns null.
    host.AddComponent<ImageScrollNode>()->_imageNode = image;
    host.AddComponent<legacy::BreathNode>();
    host.AddComponent<legacy::CameraAlphaNode>();
    return image;
}

} // namespace narravel::player::scene2dnodes
