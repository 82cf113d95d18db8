#pragma once
// DragonBonesDataLoader: loads a DragonBones character for the batch: the skeleton JSON ("NAME_ske.json"),
// its atlas JSON files ("NAME_tex.json") and every atlas's page picture. The key is the skeleton path and
// then the atlas paths; with no atlas paths (or an empty first one) the single atlas path is the skeleton
// path with its last "_ske.json" turned into "_tex.json", and each page lies in the atlas's folder.
// Explicit atlas paths name their pages by the atlas's "imagePath" as written, from the content root.
// Page names that would leave the content root are refused with a log line.
//
// The loader only parses JSON; the DragonBones node hands it to the runtime. Parsed JSON stays in two
// small most-recently-used caches (skeletons and atlases, by path) that belong to one app-wide resource
// provider and are emptied when another takes its place.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/lifetime.h"
#include "platform/gfx/texture.h"
#include "resources/asset_loader.h"

namespace narravel::player::scene2dnodes {

// A most-recently-used list of keyed values (most recent first). Capacity 0 or less keeps every entry.
template <class T> class RecentCache {
public:
    explicit RecentCache(int capacity) : capacity_(capacity) {}

    // An empty key is ignored; an equal key is replaced and moved to the front.
    void Add(const std::string& key, T value) {
        if (key.empty()) return;
        Erase(key);
        entries_.insert(entries_.begin(), {key, std::move(value)});
        if (capacity_ >= 1 && entries_.size() > size_t(capacity_)) entries_.resize(size_t(capacity_));
    }
    // The value (moved to the front), or nullopt.
    std::optional<T> Get(const std::string& key) {
        if (key.empty()) return std::nullopt;
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first != key) continue;
            auto entry = std::move(entries_[i]);
            entries_.erase(entries_.begin() + std::ptrdiff_t(i));
            entries_.insert(entries_.begin(), std::move(entry));
            return entries_.front().second;
        }
        return std::nullopt;
    }
    void Clear() { entries_.clear(); }
    size_t size() const { return entries_.size(); }
    int capacity() const { return capacity_; }
    // Keys, most recent first.
    std::vector<std::string> Keys() const {
        std::vector<std::string> keys;
        for (const auto& e : entries_)
            keys.push_back(e.first);
        return keys;
    }

private:
    void Erase(const std::string& key) {
        for (size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) {
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
                return;
            }
    }
    std::vector<std::pair<std::string, T>> entries_;
    int capacity_;
};

using JsonPtr = std::shared_ptr<const nlohmann::json>;

// The loaded asset: the parsed skeleton and, in the order their pictures arrived, each atlas with its page.
struct DragonBonesData {
    JsonPtr armature;
    std::vector<std::pair<JsonPtr, std::shared_ptr<platform::Texture>>> atlases;
};

class DragonBonesDataLoader : public AssetLoader<DragonBonesData> {
public:
    using OnLoaded = std::function<void(std::shared_ptr<DragonBonesData>)>;

    static constexpr int skeletonCacheSize = 8;
    static constexpr int atlasCacheSize = 32;
    static RecentCache<JsonPtr>& SkeletonJsonCache();
    static RecentCache<JsonPtr>& AtlasJsonCache();

    // Calls back exactly once with the data or null.
    static void Load(const std::vector<std::string>& paths, OnLoaded onLoaded);
    // A JSON object from text; null for empty text, and with a log line for text that is not one.
    static JsonPtr ParseJson(const std::string& text);
    // The page path of a derived atlas: the atlas's folder joined with the image value, extension dropped
    // (".png" is added by the caller). Returns nullopt, with a log line, for a value that would leave the
    // content root.
    static std::optional<std::string> ImagePath(const std::string& atlasPath, const std::string& imageValue);
    // Whether a content path stays inside the content root (relative, no "..", no drive or scheme).
    static bool StaysInRoot(std::string_view path);

    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
    // Destroys the page textures; the data stays set.
    void Destroy() override;

private:
    // Renewed by Destroy and ended with the loader: a load still under way stores nothing.
    platform::Lifetime lifetime_;
};

} // namespace narravel::player::scene2dnodes
