#pragma once
// DramaFolder: a drama read from one folder on disk: "drama.dat" (a Data.DramaData or a bare DramaData
// record file) and the chapter and scene files it names, relative to the folder. Reading goes through
// DramaLoader over a LocalDirectoryProvider of the folder only, so nothing outside it is read; the
// provider is installed for the duration of each call (and can be installed for a whole run, for the
// assets that nodes fetch while they play).
//
// The loader answers inside the call for a local folder; each read still drains the world's main-thread
// queue a bounded number of times so that a provider that answers there works too.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "drama/chapter.h"
#include "drama/drama_data.h"

namespace narravel::platform {
class World;
}

namespace narravel::player {

class ResourceProvider;

class DramaFolder {
public:
    static constexpr const char* kDramaFile = "drama.dat";

    explicit DramaFolder(std::string dir);

    // Reads drama.dat; false with the reason in error.
    bool LoadDrama(platform::World& world, std::string& error);
    // The entry of chapter `id`, or the drama's first chapter for none; false with the reason in error.
    bool FindChapter(const std::optional<std::string>& id, std::shared_ptr<DramaData::Chapter>& entry,
                     std::string& error) const;
    // Reads the command file of a chapter entry; null with the reason in error.
    std::shared_ptr<Chapter> LoadChapter(const DramaData::Chapter& entry, platform::World& world, std::string& error);
    // Calls `read` with the folder's provider installed, then restores the previous one.
    void WithProvider(const std::function<void()>& read);
    // Waits (bounded) for an answer that a provider may post to the main thread; true when it came.
    static bool Await(platform::World& world, const bool& answered);

    const std::string& Dir() const { return dir_; }
    const std::shared_ptr<DramaData>& Drama() const { return drama_; }
    const std::shared_ptr<ResourceProvider>& Provider() const { return provider_; }

private:
    std::string dir_;
    std::shared_ptr<ResourceProvider> provider_;
    std::shared_ptr<DramaData> drama_;
};

} // namespace narravel::player
