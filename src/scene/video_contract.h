#pragma once
// VideoContract: what the scene module needs of the video node kind to place the video of a `Video`
// command. The video kind installs an implementation with Scene2D::InstallVideoContract while it is enabled
// and registers its node factory for the description type MakeDescription returns; the scene builds that
// description with the ordinary build walk. Without a contract, `Video` commands request and place nothing.
#include <string>

#include "resources/asset_request.h"
#include "scene/scene_graph.h"

namespace narravel::player {

class VideoContract {
public:
    // What the scene sets on the video description it asks for; colour is (1, 1, 1, 1).
    struct Placement {
        std::string path;
        std::string layer;
        bool loop = false;
        float x = 0, y = 0, w = 0, h = 0;
    };

    virtual ~VideoContract() = default;
    // Requests the video file (no variants) under the video node's non-looping loader type.
    virtual void RequestVideo(AssetRequestSink& sink, const std::string& path) = 0;
    // A new video node description (the video kind's Description record) for the placement.
    virtual SceneGraph::NodeDescriptionPtr MakeDescription(const Placement& placement) = 0;
};

} // namespace narravel::player
