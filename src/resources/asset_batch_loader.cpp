#include "resources/asset_batch_loader.h"

#include <atomic>

#include <algorithm>

namespace narravel::player {

uint64_t AssetSource::NextSerial() {
    static std::atomic<uint64_t> next{1};
    return next.fetch_add(1, std::memory_order_relaxed);
}

AssetKey MakeKey(const std::string& path, const std::vector<std::string>& variants) {
    AssetKey key;
    key.reserve(1 + variants.size());
    key.push_back(path);
    key.insert(key.end(), variants.begin(), variants.end());
    return key;
}

std::string JoinKey(const AssetKey& key) {
    std::string joined;
    for (size_t i = 0; i < key.size(); ++i) {
        if (i) joined += '@';
        joined += key[i];
    }
    return joined;
}

AssetBatchLoader::AssetBatchLoader() = default;

AssetBatchLoader::~AssetBatchLoader() {
    lifetime_.End();
    Destroy();
}

const AssetBatchLoader::Entry* AssetBatchLoader::FindEntry(const std::string& joinedKey) const {
    auto it = entries.find(joinedKey);
    return it == entries.end() ? nullptr : &it->second;
}

void AssetBatchLoader::RequestLoader(const AssetKey& key, std::type_index, const LoaderFactory& make) {
    if (isLoading) return;
    std::string joined = JoinKey(key);
    if (joined.empty() || entries.contains(joined)) return;
    entries.emplace(std::move(joined), Entry{.paths = key, .loader = std::shared_ptr<AssetLoaderBase>(make())});
}

void AssetBatchLoader::RetainRecentOfKind(std::type_index loaderKind, int count) {
    if (!cachingEnabled) return;
    if (!retentionLists) retentionLists.emplace();
    (*retentionLists)[loaderKind].capacity = count;
}

AssetLoaderBase* AssetBatchLoader::FetchLoader(const AssetKey& key) {
    std::string joined = JoinKey(key);
    if (joined.empty() || isLoading) return nullptr;
    auto it = entries.find(joined);
    if (it == entries.end()) return nullptr;
    AssetLoaderBase* loader = it->second.loader.get();
    if (retentionLists && loader) {
        auto list = retentionLists->find(typeid(*loader));
        if (list != retentionLists->end()) UpdateRetention(list->second, joined);
    }
    return loader;
}

void AssetBatchLoader::UpdateRetention(RetentionList& list, const std::string& key) {
    auto& keys = list.keys;
    auto pos = std::find(keys.begin(), keys.end(), key);
    if (pos == keys.end()) {
        auto entry = entries.find(key);
        if (entry == entries.end() || !entry->second.loader) return;
        entry.value().retained = true;
        keys.insert(keys.begin(), key);
    } else if (pos != keys.begin()) {
        std::rotate(keys.begin(), pos, pos + 1);
    }
    if (list.capacity < 1 || keys.size() <= static_cast<size_t>(list.capacity)) return;
    for (size_t i = static_cast<size_t>(list.capacity); i < keys.size(); ++i) {
        auto entry = entries.find(keys[i]);
        if (entry != entries.end()) entry.value().retained = false;
    }
    keys.resize(static_cast<size_t>(list.capacity));
}

// Completion bookkeeping of one Load call, shared by the loaders' callbacks.
struct AssetBatchLoader::LoadRun {
    AssetBatchLoader* batch;
    platform::Lifetime::Watch alive;
    size_t remaining;
    std::function<void()> onComplete;

    void Finish() {
        if (remaining == 0) return;
        if (--remaining != 0) return;
        if (!alive) return;
        batch->isLoading = false;
        if (auto done = std::move(onComplete)) done();
    }
};

void AssetBatchLoader::Load(std::function<void()> onComplete) {
    if (entries.empty()) {
        if (onComplete) onComplete();
        return;
    }
    isLoading = true;
    auto run = std::make_shared<LoadRun>(LoadRun{this, lifetime_.Watcher(), entries.size(), std::move(onComplete)});
    // Snapshot: loaders completing synchronously may not change the map under this loop, but a callback
    // may destroy the batch; the snapshot keeps the loaders alive until each Load call returns.
    std::vector<std::pair<std::string, std::shared_ptr<AssetLoaderBase>>> snapshot;
    snapshot.reserve(entries.size());
    for (auto& [key, entry] : entries)
        snapshot.emplace_back(key, entry.started ? nullptr : entry.loader);
    const platform::Lifetime::Watch alive = lifetime_.Watcher();
    for (auto& [key, loader] : snapshot) {
        if (!loader) {
            run->Finish();
            continue;
        }
        auto once = std::make_shared<bool>(false);
        auto finished = [run, once] {
            if (*once) return; // a loader that reports twice counts once
            *once = true;
            run->Finish();
        };
        loader->Load(entries.contains(key) ? entries.at(key).paths : AssetKey{key}, finished);
        if (!alive) return;
        auto it = entries.find(key);
        if (it != entries.end()) it.value().started = true;
    }
}

void AssetBatchLoader::Destroy() {
    for (auto& [key, entry] : entries)
        if (entry.loader) entry.loader->Destroy();
    entries.clear();
    retentionLists.reset();
}

void AssetBatchLoader::AdoptLoaded(AssetBatchLoader* previous, bool keep) {
    if (!previous || previous == this) return;
    if (keep && previous->retentionLists) {
        for (auto it = previous->entries.begin(); it != previous->entries.end();) {
            if (it->second.retained) {
                entries[it->first] = std::move(it.value());
                it = previous->entries.erase(it);
            } else {
                ++it;
            }
        }
        retentionLists = std::move(previous->retentionLists);
        previous->retentionLists.reset();
    }
    for (auto own = entries.begin(); own != entries.end(); ++own) {
        auto it = previous->entries.find(own->first);
        if (it == previous->entries.end()) continue;
        own.value() = std::move(it.value()); // our own loader was never started: dropped without Destroy
        previous->entries.erase(it);
    }
}

} // namespace narravel::player
