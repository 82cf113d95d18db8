#pragma once
// AssetBatchLoader: the assets of one preparation of a chapter's commands. Call order: requests through
// AssetRequestSink, optionally AdoptLoaded(previous batch), Load(onComplete), then Get through AssetSource;
// later preparations may adopt what this one loaded; Destroy releases what is still owned.
// Everything runs on the main thread. A loader that never completes keeps the batch loading for ever.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>

#include <tsl/ordered_map.h>

#include "platform/core/lifetime.h"
#include "resources/asset_request.h"

namespace narravel::player {

class AssetBatchLoader final : public AssetRequestSink, public AssetSource {
public:
    struct Entry {
        AssetKey paths;
        bool started = false;
        bool retained = false;
        std::shared_ptr<AssetLoaderBase> loader;
    };
    struct RetentionList {
        int capacity = 0;
        std::vector<std::string> keys; // most recently fetched first
    };

    // Gates RetainRecent; on from start-up.
    static inline bool cachingEnabled = true;

    AssetBatchLoader();
    ~AssetBatchLoader() override;
    AssetBatchLoader(const AssetBatchLoader&) = delete;
    AssetBatchLoader& operator=(const AssetBatchLoader&) = delete;

    // Starts every entry not yet started; onComplete runs once when all have finished (at once when the
    // batch is empty or everything was already started).
    void Load(std::function<void()> onComplete);
    void AdoptLoaded(AssetBatchLoader* previous, bool keep);
    void Destroy();

    bool IsLoading() const { return isLoading; }
    size_t EntryCount() const { return entries.size(); }
    const Entry* FindEntry(const std::string& joinedKey) const;
    bool HasRetentionLists() const { return retentionLists.has_value(); }

protected:
    void RequestLoader(const AssetKey& key, std::type_index loaderKind, const LoaderFactory& make) override;
    void RetainRecentOfKind(std::type_index loaderKind, int count) override;
    AssetLoaderBase* FetchLoader(const AssetKey& key) override;

private:
    struct LoadRun;

    void UpdateRetention(RetentionList& list, const std::string& key);

    std::optional<std::map<std::type_index, RetentionList>> retentionLists;
    bool isLoading = false;
    tsl::ordered_map<std::string, Entry> entries;
    // Ended first thing in the destructor, so that a loader's callback after the batch is gone does nothing.
    platform::Lifetime lifetime_;
};

} // namespace narravel::player
