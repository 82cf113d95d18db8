// The drama-data step of the login and the resource list.
//
// The local copy ("drama.dat") is used while its hash equals the login's manifest hash; otherwise the
// manifest and the drama file are downloaded through one-entry asset downloaders. The drama file from the
// store is read only against the drama record's own types, so its bytes cannot make the reader create any
// other record.
#include <algorithm>
#include <set>
#include <unordered_map>

#include "api/client/game_server.h"
#include "api/client/game_server_internal.h"
#include "drama/file_store.h"
#include "drama/record_serializer.h"
#include "platform/core/log.h"
#include "resources/asset_downloader.h"

namespace narravel::api {

using drama::RecordSerializer;
using game_server_detail::Call;
using game_server_detail::Fail;
using game_server_detail::Forward;
using player::AssetDownloader;
using player::FileStore;
using player::ResourceProvider;

namespace {

using OnDrama = std::function<void(std::shared_ptr<player::DramaData>)>;

// Only the drama record, its episodes and chapters: what a downloaded drama file may hold.
const drama::RecordRegistry& DramaFileRegistry() {
    // The registry is built on the first call and never deleted, so the address handed to
    // ReadOptions stays valid until the process ends. The language runs this initializer once,
    // even when several threads arrive together.
    static const drama::RecordRegistry* registry = [] {
        auto* r = new drama::RecordRegistry();
        player::RegisterDramaDataRecords(*r);
        return r;
    }();
    return *registry;
}

// The name given here is also the name to ask ResourceProvider for, as the downloader has no other
// entry. Both callers hold the returned pointer in their load callback.
std::shared_ptr<AssetDownloader> OneEntryDownloader(std::string name, std::string hash, std::string url,
                                                    std::optional<std::string> key) {
    AssetDownloader::DownloadEntry entry;
    entry.name = std::move(name);
    entry.hash = std::move(hash);
    entry.url = std::move(url);
    entry.encryptionKey = std::move(key);
    return std::make_shared<AssetDownloader>(std::vector<AssetDownloader::DownloadEntry>{std::move(entry)}, true,
                                             std::nullopt, std::nullopt);
}

// An empty prefix matches nothing; without that test an unset editionPrefix would turn every
// package into an edition. A text shorter than the prefix fails too: "com.a" is compared whole
// with "com.ab" and differs.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return !prefix.empty() && text.compare(0, prefix.size(), prefix) == 0;
}

} // namespace

// A true result outranks dramaSex_, both for the default player name and for the social links.
bool GameServer::IsEditionLine() const { return StartsWith(packageName_, settings_.editionPrefix); }

// A matching stored copy answers before this method returns. Otherwise the work runs through
// callbacks: manifest, resource list, drama file, and onDrama is called at the end of
// FinishDramaDownload. Callers must cope with both timings.
void GameServer::UpdateDramaData(std::optional<ManifestEntry> manifest, OnDrama onDrama, OnFailure onFailure) {
    const std::string hash = manifest ? manifest->hash.value_or(std::string()) : std::string();
    if (const auto bytes = FileStore::ReadBytes(kDramaFile)) {
        auto stored = RecordSerializer::Deserialize<data::DramaData>(*bytes);
        // A copy without its drama record would leave the app nothing to play: it counts as absent.
        if (stored && stored->hash == hash && stored->assets && stored->drama) {
            dramaData_ = stored;
            Call(onDrama, stored->drama);
            return;
        }
    }
    // The hash serves as the entry's name as well, and LoadText below must ask for it under that
    // same text.
    auto downloader = OneEntryDownloader(hash, hash, manifest ? manifest->url.value_or(std::string()) : std::string(),
                                         manifest ? manifest->key : std::nullopt);
    // LoadText gets a raw pointer only. The callback captures downloader without using it, so that
    // the object lives as long as the callback does.
    ResourceProvider::LoadText(
        downloader.get(), hash,
        lifetime_.Guard([this, downloader, hash, onDrama, onFailure](std::optional<std::string> text) {
            if (!text || text->empty()) {
                Fail(onFailure, {"CDN_ERROR", FailureKind::TextKey});
                return;
            }
            auto parsed = DramaManifest::Parse(*text);
            if (!parsed) {
                Fail(onFailure, "Unable to parse manifest");
                return;
            }
            // The manifest moves into shared ownership because two more requests need it after
            // this callback has ended.
            auto manifestData = std::make_shared<DramaManifest>(std::move(*parsed));
            auto fresh = std::make_shared<data::DramaData>();
            fresh->hash = hash;
            // Keyed by path: a path listed twice keeps its last hash, while different paths may
            // share one hash.
            data::DramaData::StringMap assets;
            for (const auto& asset : DramaManifest::ListAssets(*manifestData))
                assets[asset.path] = asset.hash;
            fresh->assets = std::move(assets);
            // This must precede FinishDramaDownload, because DownloadResourcesList takes the
            // assets from dramaData_ and not from a parameter. The drama itself is filled in
            // later, through the same shared object.
            dramaData_ = fresh;
            if (manifestData->data.empty()) {
                Fail(onFailure, "Drama data must be converted first.");
                return;
            }
            FinishDramaDownload(fresh, manifestData, onDrama, onFailure);
        }));
}

// The manifest names the drama file by its asset path, so the file is found only if that path is
// among the assets and the package reply held its hash. A failed list request ends in the same
// onFailure.
void GameServer::FinishDramaDownload(std::shared_ptr<data::DramaData> fresh, std::shared_ptr<DramaManifest> manifest,
                                     OnDrama onDrama, OnFailure onFailure) {
    DownloadResourcesList(
        lifetime_.Guard([this, fresh, manifest, onDrama, onFailure](std::vector<ResourceEntry> resources) {
            // Points into resources, which ends with this callback; the fields are handed to
            // OneEntryDownloader before then, and the inner callback must not capture this
            // pointer.
            const ResourceEntry* file = nullptr;
            for (const auto& entry : resources) {
                if (entry.name == manifest->data) {
                    file = &entry;
                    break;
                }
            }
            if (!file) {
                Fail(onFailure, "Unable to find drama data asset.");
                return;
            }
            auto downloader = OneEntryDownloader(file->name, file->hash, file->url, file->key);
            ResourceProvider::LoadData(
                downloader.get(), file->name,
                ResourceProvider::FullBytesCallback(lifetime_.Guard(
                    [this, downloader, fresh, manifest, onDrama, onFailure](
                        ResourceProvider::Bytes* bytes, std::int32_t length, ResourceProvider::Release release) {
                        if (!bytes) {
                            if (release) release();
                            Fail(onFailure, {"CDN_ERROR", FailureKind::TextKey});
                            return;
                        }
                        // The reader's own messages go to the log, while the caller gets just the
                        // short failure text below.
                        drama::ReadOptions options;
                        options.registry = &DramaFileRegistry();
                        options.messageHandler = [](const std::string& message) {
                            platform::Log::Error("Drama data: " + message);
                        };
                        fresh->drama = RecordSerializer::Deserialize<player::DramaData>(
                            ResourceProvider::FileBytes(bytes, length), options);
                        // The buffer is given back only after Deserialize has read it, and before
                        // the result is tested, so the parse failure releases it too.
                        if (release) release();
                        if (!fresh->drama) {
                            Fail(onFailure, "Unable to parse drama data");
                            return;
                        }
                        player::DramaData& drama = *fresh->drama;
                        // A name in the drama file wins. The text table may not be loaded yet at
                        // this point, so its cache is tried first; if the table or the key is
                        // still missing, the name stays empty and the operation goes on.
                        if (drama.defaultPlayerName.empty()) {
                            if (!i18n_) LoadTextTableCache();
                            if (i18n_) {
                                const bool male = IsEditionLine() || dramaSex_ == static_cast<int32_t>(DramaSex::Male);
                                const auto it = i18n_->data.find(male ? "DEFAULT_MALE_NAME" : "DEFAULT_FEMALE_NAME");
                                if (it != i18n_->data.end()) drama.defaultPlayerName = it->second;
                            }
                        }
                        const auto& skip = settings_.packagesWithoutChoiceMetrics;
                        const bool keepMetrics = std::find(skip.begin(), skip.end(), packageName_) == skip.end();
                        if (keepMetrics) {
                            // Manifest and drama record are aligned by position; filling stops where they differ.
                            bool aligned = true;
                            // Chapters without metrics are skipped before the position check, so
                            // they cannot stop the filling. With two manifest episodes and one
                            // drama episode, episode 0 is filled; the first chapter with metrics
                            // in episode 1 clears aligned, which ends both loops. What was filled
                            // before stays.
                            for (size_t i = 0; aligned && i < manifest->episodes.size(); ++i) {
                                const auto& chapters = manifest->episodes[i].chapters;
                                for (size_t j = 0; j < chapters.size(); ++j) {
                                    if (chapters[j].metrics.empty()) continue;
                                    if (i >= drama.episodes.size() || !drama.episodes[i] ||
                                        j >= drama.episodes[i]->chapters.size() || !drama.episodes[i]->chapters[j]) {
                                        aligned = false;
                                        break;
                                    }
                                    data::DramaData::StringMap metrics;
                                    for (const auto& m : chapters[j].metrics)
                                        metrics[m.k] = m.v;
                                    // Stored under the drama chapter's id, not its position; if
                                    // two chapters shared an id, the later metrics would replace
                                    // the earlier.
                                    fresh->choiceMetrics[drama.episodes[i]->chapters[j]->id] = std::move(metrics);
                                }
                            }
                        }
                        // Written last, so that the copy is made from the record with its name and
                        // metrics already filled in. If serializing yields nothing, only the local
                        // copy is skipped: onDrama is still called.
                        if (const auto out =
                                RecordSerializer::Serialize(*fresh, {.compression = drama::Compression::Deflate})) {
                            FileStore::WriteBytes(kDramaFile, *out);
                        }
                        Call(onDrama, fresh->drama);
                    })));
        }),
        onFailure);
}

// Needs dramaData_ with its assets on the first run; once resources_ is set, it answers at once
// without a request.
void GameServer::DownloadResourcesList(OnResources onFinished, OnFailure onFailure) {
    if (resources_) {
        Call(onFinished, *resources_);
        return;
    }
    if (!dramaData_ || !dramaData_->assets) {
        Fail(onFailure, "Unable to download resources list: drama data is not loaded");
        return;
    }
    std::vector<std::string> hashes;
    // Paths that share a hash ask for it once. With a=h1, b=h1, c=h2 the request carries h1 and
    // h2, yet the list built below can still have three entries.
    std::set<std::string> seen;
    for (const auto& [path, hash] : *dramaData_->assets) {
        if (seen.insert(hash).second) hashes.push_back(hash);
    }
    // The reply is matched against the assets as they were at the request, even if dramaData_ is
    // replaced in the meantime.
    auto assets = std::make_shared<data::DramaData::StringMap>(*dramaData_->assets);
    apiClient_->GetPackage(
        dramaId_, packageName_, std::move(hashes), lifetime_.Guard([this, assets, onFinished](PackageResponse reply) {
            // The pointers refer into reply, so the map must not outlive this callback. Files
            // without a hash are passed over, and emplace keeps the first of two files with the
            // same hash.
            std::unordered_map<std::string, const PackageFileEntry*> byHash;
            if (reply.files) {
                for (const auto& file : *reply.files) {
                    if (file && file->hash) byHash.emplace(*file->hash, &*file);
                }
            }
            std::vector<ResourceEntry> list;
            for (const auto& [path, hash] : *assets) {
                const auto it = byHash.find(hash);
                // A path whose hash the server did not return is left out, so the list can be
                // shorter than the assets.
                if (it == byHash.end()) continue;
                const PackageFileEntry& f = *it->second;
                list.push_back({path, hash, f.url.value_or(std::string()), f.key.value_or(std::string()), f.size});
            }
            // Copied before the move on the next line empties list.
            resources_ = list;
            Call(onFinished, std::move(list));
        }),
        Forward(onFailure));
}

} // namespace narravel::api
