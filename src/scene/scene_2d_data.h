#pragma once
// Scene2DData: a chapter's scene data file (the chapter's "Scene2D" module entry): the scene size in scene
// pixels, the scene layers (back to front) and the node descriptions its objects are built from. The app
// loads it with DramaLoader::LoadScene2DData<Scene2DData> and hands it to the scene with ShowScene2DData.
#include <cstdint>
#include <optional>
#include <vector>

#include "drama/record_registry.h"
#include "platform/data/record.h"
#include "scene/scene_graph.h"

namespace narravel::player {

struct Scene2DData : platform::Record {
    int32_t width = 0;
    int32_t height = 0;
    std::optional<std::vector<SceneGraph::LayerDescription>> layers;
    std::optional<SceneGraph::NodeList> descriptions;
};

// Declares Scene2DData ("Narravel.Player.Drama.Scene2DData") with the scene records it holds. Cheap and
// safe to call again.
void RegisterScene2DData();
void RegisterScene2DData(drama::RecordRegistry& registry);

// What the app does for each chapter played: scene size, then layers (releasing every object), then the
// description table.
void ShowScene2DData(const Scene2DData& data);

} // namespace narravel::player
