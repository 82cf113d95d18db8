#pragma once
// Asset requests: while a command list is prepared, engine modules and node factories name the assets they
// will need through an AssetRequestSink; once the batch has loaded, they read them through an AssetSource.
// An asset is identified by its key (path, then variants), compared by the key's elements joined with "@".
// Requests with equal keys share one loader; the first request of a key fixes its loader kind.
// AssetBatchLoader (asset_batch_loader.h) implements both interfaces.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "resources/asset_loader.h"

namespace narravel::player {

using AssetKey = std::vector<std::string>;

// The key of a path and its variants: the path first, then every variant.
AssetKey MakeKey(const std::string& path, const std::vector<std::string>& variants);
// The key's elements joined with "@".
std::string JoinKey(const AssetKey& key);

class AssetRequestSink {
public:
    using LoaderFactory = std::function<std::unique_ptr<AssetLoaderBase>()>;
    virtual ~AssetRequestSink() = default;

    template <class TLoader> void Request(const AssetKey& key) {
        RequestLoader(key, typeid(TLoader), [] { return std::make_unique<TLoader>(); });
    }
    template <class TLoader> void Request(const std::string& path, const std::vector<std::string>& variants) {
        Request<TLoader>(MakeKey(path, variants));
    }
    // Of the assets of this loader kind most recently handed out, `count` stay loaded for the next batch;
    // a count below 1 keeps every one that was handed out.
    template <class TLoader> void RetainRecent(int count) { RetainRecentOfKind(typeid(TLoader), count); }

protected:
    virtual void RequestLoader(const AssetKey& key, std::type_index loaderKind, const LoaderFactory& make) = 0;
    virtual void RetainRecentOfKind(std::type_index loaderKind, int count) = 0;
};

// A source is a batch's handle for the modules that read it: Serial() tells it from any other source of
// the process (also from a later one at the same address), and Share() gives shared ownership of it, so
// that a module can keep the batch its streaming assets come from for as long as it needs them.
class AssetSource : public std::enable_shared_from_this<AssetSource> {
public:
    AssetSource() = default;
    // A copy is another source with its own serial.
    AssetSource(const AssetSource&) : std::enable_shared_from_this<AssetSource>() {}
    AssetSource& operator=(const AssetSource&) { return *this; }
    virtual ~AssetSource() = default;

    // Process-unique and never 0; never reused.
    uint64_t Serial() const { return serial_; }
    // Shared ownership of this source when a shared_ptr holds it (the engine's batches); null otherwise.
    std::shared_ptr<AssetSource> Share() { return weak_from_this().lock(); }

    // The asset the key's loader produced when that loader produces a T; null otherwise (never requested,
    // still loading, failed, another asset type, or after the batch was destroyed).
    template <class T> std::shared_ptr<T> Get(const AssetKey& key) {
        auto* typed = dynamic_cast<AssetLoader<T>*>(FetchLoader(key));
        return typed ? typed->result : nullptr;
    }
    template <class T> std::shared_ptr<T> Get(const std::string& path, const std::vector<std::string>& variants) {
        return Get<T>(MakeKey(path, variants));
    }

protected:
    // The loader of a fetched key (null when there is none to hand out); counts as a fetch for retention.
    virtual AssetLoaderBase* FetchLoader(const AssetKey& key) = 0;

private:
    static uint64_t NextSerial();
    uint64_t serial_ = NextSerial();
};

} // namespace narravel::player
