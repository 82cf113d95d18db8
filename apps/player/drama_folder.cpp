#include "player/drama_folder.h"

#include <filesystem>
#include <functional>

#include "drama/data/drama_data.h"
#include "drama/drama_loader.h"
#include "platform/core/folders.h"
#include "platform/core/world.h"
#include "platform/net/http_client.h"
#include "platform/net/url.h"
#include "resources/local_directory_provider.h"
#include "resources/resource_path.h"
#include "resources/web_resource_provider.h"
#include "resources/zip_archive_provider.h"

namespace narravel::player {

namespace {
// A drama served over HTTPS: every file, sounds and videos too, comes through the disk cache, so the
// drama plays again without the server. Loaders that would fetch an address on their own read the bytes
// from the provider instead; a file already cached is offered by its local path.
class WebDramaProvider final : public CachedWebResourceProvider {
public:
    using CachedWebResourceProvider::CachedWebResourceProvider;

protected:
    bool TryGetFilePathImplementation(const std::string& path, std::string& filePath) override {
        filePath.clear();
        std::string url;
        WebResourceProvider::TryGetFilePathImplementation(path, url);
        if (url.empty()) return false;
        const std::string cached = ResourcePath::Join(cacheDirectory(), CacheFileName(url));
        std::error_code ec;
        if (!std::filesystem::is_regular_file(cached, ec)) return false;
        filePath = cached;
        return true;
    }
};
} // namespace

DramaFolder::DramaFolder(std::string dir, std::string webCacheDir)
    : dir_(std::move(dir)), provider_(MakeProvider(dir_, webCacheDir)) {}

std::shared_ptr<ResourceProvider> DramaFolder::ProviderFor(const std::string& path) {
    std::error_code ec;
    // An archive that cannot be opened logs why and then answers every read with no data.
    if (std::filesystem::is_regular_file(path, ec)) return std::make_shared<ZipArchiveProvider>(path);
    return std::make_shared<LocalDirectoryProvider>(path);
}

bool DramaFolder::IsAddress(const std::string& dir) { return platform::Url::Parse(dir).has_value(); }

std::string DramaFolder::DefaultWebCache() { return (platform::Folders::TemporaryCache() / "web-drama").string(); }

std::shared_ptr<ResourceProvider> DramaFolder::MakeProvider(const std::string& dir, const std::string& webCacheDir) {
    if (!IsAddress(dir)) return ProviderFor(dir);
    std::string base = dir;
    if (!base.ends_with("/")) base += "/";
    return std::make_shared<WebDramaProvider>(webCacheDir.empty() ? DefaultWebCache() : webCacheDir, base);
}

void DramaFolder::WithProvider(const std::function<void()>& read) {
    const auto previous = ResourceProvider::GetProvider();
    ResourceProvider::SetProvider(provider_);
    struct Restore {
        std::shared_ptr<ResourceProvider> previous;
        ~Restore() { ResourceProvider::SetProvider(previous); }
    } restore{previous};
    read();
}

bool DramaFolder::Await(platform::World& world, const bool& answered) {
    for (int i = 0; i < 100 && !answered; ++i)
        world.MainThread().Drain();
    // A web provider answers once its download is done (the client's own time-outs bound the wait).
    auto& http = platform::HttpClient::Shared();
    while (!answered && http.Pending() > 0) {
        http.Wait(20);
        world.MainThread().Drain();
    }
    return answered;
}

bool DramaFolder::LoadDrama(platform::World& world, std::string& error) {
    drama_.reset();
    // Read once, decoded in both forms: a missing or failing file over the web is one request (and one
    // log line), not two.
    WithProvider([&] {
        bool answered = false;
        ResourceProvider::LoadData(
            kDramaFile, [&](ResourceProvider::Bytes* data, int32_t length, ResourceProvider::Release release) {
                answered = true;
                const auto bytes = ResourceProvider::FileBytes(data, length);
                if (!bytes.empty()) {
                    if (auto cached = DramaLoader::Decode<data::DramaData>(bytes, &DramaLoader::ChapterTypeFactory))
                        drama_ = cached->drama;
                    if (!drama_) drama_ = DramaLoader::Decode<DramaData>(bytes, &DramaLoader::ChapterTypeFactory);
                }
                if (release) release();
            });
        Await(world, answered);
    });
    if (!drama_) {
        error = "cannot read a drama record from " + std::string(kDramaFile) + " in '" + dir_ + "'";
        return false;
    }
    return true;
}

bool DramaFolder::FindChapter(const std::optional<std::string>& id, std::shared_ptr<DramaData::Chapter>& entry,
                              std::string& error) const {
    entry.reset();
    std::string known;
    if (drama_) {
        for (const auto& episode : drama_->episodes) {
            if (!episode) continue;
            for (const auto& chapter : episode->chapters) {
                if (!chapter) continue;
                known += (known.empty() ? "" : ", ") + chapter->id;
                if (!entry && (!id || chapter->id == *id)) entry = chapter;
            }
        }
    }
    if (!entry) {
        error = id ? "the drama has no chapter '" + *id + "' (chapters: " + (known.empty() ? "none" : known) + ")"
                   : "the drama has no chapters";
        return false;
    }
    return true;
}

std::shared_ptr<Chapter> DramaFolder::LoadChapter(const DramaData::Chapter& entry, platform::World& world,
                                                  std::string& error) {
    if (entry.path.empty()) {
        error = "chapter '" + entry.id + "' names no chapter file";
        return nullptr;
    }
    std::shared_ptr<Chapter> chapter;
    WithProvider([&] {
        bool answered = false;
        DramaLoader::LoadChapter(entry.path, [&](std::shared_ptr<Chapter> loaded) {
            answered = true;
            chapter = std::move(loaded);
        });
        Await(world, answered);
    });
    if (!chapter) error = "cannot read chapter file '" + entry.path + "' of chapter '" + entry.id + "'";
    return chapter;
}

} // namespace narravel::player
