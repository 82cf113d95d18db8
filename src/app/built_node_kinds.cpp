/*
 * Passes registration on to the core module and to the image, particles, skeletal and video
 * modules. One function declares records and needs no entity; the other hands the same host to
 * every module. A new kind needs a line in both.
 */
#include "app/built_node_kinds.h"

#include "nodes/image/image_node.h"
#include "nodes/particles/particles_node.h"
#include "nodes/skeletal/skeletal_node_kinds.h"
#include "scene/core_node_kinds.h"
#include "scene/scene_2d_data.h"
#include "video/video_node.h"

namespace narravel::app {

void RegisterBuiltNodeRecords() {
    player::RegisterScene2DData();
    player::scene2dnodes::RegisterImageNodeRecords();
    player::scene2dnodes::RegisterParticlesNodeRecords();
    player::scene2dnodes::RegisterSkeletalNodeRecords();
    player::scene2dnodes::RegisterVideoNodeRecords();
}

void AddBuiltNodeKinds(platform::Entity& host) {
    player::AddCoreNodeKinds(host);
    player::scene2dnodes::AddImageNodeKind(host);
    player::scene2dnodes::AddParticlesNodeKind(host);
    player::scene2dnodes::AddSkeletalNodeKinds(host);
    player::scene2dnodes::AddVideoNodeKind(host);
}

} // namespace narravel::app
