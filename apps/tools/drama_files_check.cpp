/*
 * Walks the episodes and chapters of a loaded drama and tries to read each file they name, logging
 * and counting those that fail. Command files and scenes are really parsed, while other modules'
 * files only have to arrive. Loading answers through callbacks, so the two helpers wait on the
 * world with DramaFolder::Await before they look at the result.
 */
#include "drama_files_check.h"

#include <memory>
#include <string>

#include "app/built_node_kinds.h"
#include "drama/drama_loader.h"
#include "platform/core/log.h"
#include "player/drama_folder.h"
#include "resources/resource_provider.h"
#include "scene/scene_2d_data.h"

namespace narravel::tools {
namespace {

using player::DramaFolder;

// The callback writes to locals by reference, so the wait has to happen before this function
// returns. A scene that was answered but could not be read comes back as null and counts as
// unreadable.
bool SceneReadable(DramaFolder& folder, platform::World& world, const std::string& path) {
    std::shared_ptr<player::Scene2DData> scene;
    folder.WithProvider([&] {
        bool answered = false;
        player::DramaLoader::LoadScene2DData<player::Scene2DData>(path, [&](std::shared_ptr<player::Scene2DData> d) {
            answered = true;
            scene = std::move(d);
        });
        DramaFolder::Await(world, answered);
    });
    return scene != nullptr;
}

// Data files of other modules have their own formats: they only have to be there.
bool FileReadable(DramaFolder& folder, platform::World& world, const std::string& path) {
    // Stays false when the answer carries no data.
    bool found = false;
    bool answered = false;
    player::ResourceProvider::LoadData(folder.Provider().get(), path,
                                       player::ResourceProvider::BytesCallback([&](auto data) {
                                           answered = true;
                                           found = data.has_value();
                                       }));
    DramaFolder::Await(world, answered);
    return found;
}

} // namespace

// Counts failures and not distinct files: a bad file named by two chapters adds 2. A folder
// without a drama gives 0.
size_t CheckDramaFiles(DramaFolder& folder, platform::World& world) {
    if (!folder.Drama()) return 0;
    app::RegisterBuiltNodeRecords();
    size_t bad = 0;
    for (const auto& episode : folder.Drama()->episodes) {
        if (!episode) continue;
        for (const auto& entry : episode->chapters) {
            if (!entry) continue;
            std::string error;
            // A bad command file does not end the chapter's check; its module files are still
            // tried, so a chapter that also lacks its scene adds 2.
            if (!folder.LoadChapter(*entry, world, error)) {
                platform::Log::Error(error);
                ++bad;
            }
            for (const auto& [module, path] : entry->modules) {
                // An empty path names no file and is not an error.
                if (path.empty()) continue;
                const bool scene = module == "Scene2D";
                if (scene ? SceneReadable(folder, world, path) : FileReadable(folder, world, path)) continue;
                platform::Log::Error("cannot read " + std::string(scene ? "scene" : module + " data") + " file '" +
                                     path + "' of chapter '" + entry->id + "'");
                ++bad;
            }
        }
    }
    return bad;
}

} // namespace narravel::tools
