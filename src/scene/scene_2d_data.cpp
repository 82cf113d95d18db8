/*
 * Registers the scene data record with the drama registry and hands a loaded record to Scene2D,
 * where a refused size blanks only the size: layers and descriptions are still passed on.
 */
#include "scene/scene_2d_data.h"

#include <mutex>
#include <string>

#include "platform/core/log.h"

#include "scene/scene_2d.h"
#include "scene/scene_registered_types.h"

namespace narravel::player {

void RegisterScene2DData(drama::RecordRegistry& r) {
    NARRAVEL_RECORD(r, Scene2DData, "Narravel.Player.Drama.Scene2DData", width, height, layers, descriptions);
}

void RegisterScene2DData() {
    // The flag makes repeat calls do nothing, and a concurrent first call waits until registration
    // is done.
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterSceneRecords();
        RegisterScene2DData(drama::RecordRegistry::Global());
    });
}

void ShowScene2DData(const Scene2DData& data) {
    // The size comes from a downloaded file; a negative one would mirror every layer.
    if (data.width < 0 || data.height < 0) {
        platform::Log::Error("Unable to use the scene size " + std::to_string(data.width) + " x " +
                             std::to_string(data.height) + ": an empty scene is shown");
        Scene2D::SetSceneSize(0, 0);
    } else {
        Scene2D::SetSceneSize(data.width, data.height);
    }
    Scene2D::SetupLayers(data.layers);
    Scene2D::SetDescriptions(data.descriptions);
}

} // namespace narravel::player
