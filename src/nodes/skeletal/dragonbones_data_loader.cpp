/*
 * Loads in two stages: the skeleton JSON first, then its atlases, which do not wait for one
 * another, each followed by its page texture. A shared PendingData counts the open atlases and
 * delivers the data when the last one ends, loaded or skipped. Only a missing skeleton makes the
 * whole load fail. The member Load runs the static one behind a lifetime guard.
 */
#include "nodes/skeletal/dragonbones_data_loader.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "resources/asset_batch_loader.h"
#include "resources/resource_provider.h"
#include "resources/texture_loader.h"

namespace narravel::player::scene2dnodes {
namespace {

using platform::Texture;

constexpr std::string_view kSkeletonSuffix = "_ske.json";
constexpr std::string_view kAtlasSuffix = "_tex.json";

// The provider whose files the JSON caches hold.
std::weak_ptr<ResourceProvider>& CacheProvider() {
    static std::weak_ptr<ResourceProvider> provider;
    return provider;
}

// The caches belong to one provider: a different (or vanished) one empties them.
void ClaimCaches() {
    std::shared_ptr<ResourceProvider> current = ResourceProvider::GetProvider();
    // Two null pointers compare equal, hence the extra test of owner: without a provider the
    // caches are emptied on each load.
    std::shared_ptr<ResourceProvider> owner = CacheProvider().lock();
    if (owner && owner == current) return;
    CacheProvider() = current;
    DragonBonesDataLoader::AtlasJsonCache().Clear();
    DragonBonesDataLoader::SkeletonJsonCache().Clear();
}

// The constant exists for its initialiser, which registers the reset of both caches and their
// owner at static initialisation.
const bool kCacheStatics = platform::Statics::Join("nodes.dragonbones.json_caches", [] {
    DragonBonesDataLoader::AtlasJsonCache().Clear();
    DragonBonesDataLoader::SkeletonJsonCache().Clear();
    CacheProvider().reset();
});

// A page whose picture cannot be loaded draws nothing (defined transparent pixels).
std::shared_ptr<Texture> Placeholder() {
    std::vector<platform::Color32> px(4, platform::Color32{0, 0, 0, 0});
    return Texture::FromPixels32(2, 2, px);
}

// Shared by the callbacks of one load, which keep it alive until the last of them is gone.
struct PendingData {
    std::shared_ptr<DragonBonesData> data = std::make_shared<DragonBonesData>();
    size_t remaining = 0;
    bool absolutePath = false;
    DragonBonesDataLoader::OnLoaded onLoaded;

    // Must be reached once per atlas, also for a skipped one. With remaining at 2, the first call
    // leaves 1 and returns, the second reaches 0 and delivers. The zero test keeps the unsigned
    // counter from wrapping on a surplus call.
    void AtlasDone() {
        if (remaining == 0 || --remaining > 0) return;
        auto done = std::move(onLoaded);
        if (done) done(data);
    }
};

void LoadAtlas(const std::shared_ptr<PendingData>& pending, const std::string& atlasPath, JsonPtr json) {
    auto image = json->find("imagePath");
    std::string value = image != json->end() && image->is_string() ? image->get<std::string>() : std::string();
    std::optional<std::string> texturePath;
    if (pending->absolutePath) {
        if (DragonBonesDataLoader::StaysInRoot(value))
            texturePath = value;
        else
            platform::Log::Warning("DragonBones atlas " + atlasPath + ": page \"" + value +
                                   "\" leaves the content root; skipped");
    } else if (auto path = DragonBonesDataLoader::ImagePath(atlasPath, value)) {
        texturePath = *path + ".png";
    }
    // A refused page still counts as done; otherwise the count would never reach zero and the
    // caller would wait forever.
    if (!texturePath) return pending->AtlasDone();
    TextureLoader::Load(*texturePath, [pending, json](TextureLoader::TextureRef texture) {
        if (!texture) texture = Placeholder();
        pending->data->atlases.emplace_back(json, std::move(texture));
        pending->AtlasDone();
    });
}

void LoadAtlases(const std::shared_ptr<PendingData>& pending, const std::vector<std::string>& atlasPaths) {
    // The full count is set before any atlas starts. Counting up inside the loop would let a first
    // atlas that finishes at once deliver incomplete data.
    pending->remaining = atlasPaths.size();
    for (const std::string& atlasPath : atlasPaths) {
        if (auto cached = DragonBonesDataLoader::AtlasJsonCache().Get(atlasPath)) {
            LoadAtlas(pending, atlasPath, *cached);
            continue;
        }
        ResourceProvider::LoadText(atlasPath, [pending, atlasPath](std::optional<std::string> text) {
            JsonPtr json = text ? DragonBonesDataLoader::ParseJson(*text) : nullptr;
            // An unreadable atlas is left out of the data, and only one with an "imagePath" gets
            // as far as the cache.
            if (!json || !json->contains("imagePath")) return pending->AtlasDone();
            if (AssetBatchLoader::cachingEnabled) DragonBonesDataLoader::AtlasJsonCache().Add(atlasPath, json);
            LoadAtlas(pending, atlasPath, json);
        });
    }
}

} // namespace

RecentCache<JsonPtr>& DragonBonesDataLoader::SkeletonJsonCache() {
    static RecentCache<JsonPtr> cache(skeletonCacheSize);
    return cache;
}

RecentCache<JsonPtr>& DragonBonesDataLoader::AtlasJsonCache() {
    static RecentCache<JsonPtr> cache(atlasCacheSize);
    return cache;
}

JsonPtr DragonBonesDataLoader::ParseJson(const std::string& text) {
    if (text.empty()) return nullptr;
    try {
        auto json = std::make_shared<nlohmann::json>(nlohmann::json::parse(text));
        // Thrown so that valid JSON of another type, such as an array, takes the same log-and-null
        // path as a syntax error.
        if (!json->is_object()) throw std::runtime_error("the root value is not an object");
        return json;
    } catch (const std::exception& e) {
        platform::Log::Info(std::string("JSON parse exception ") + e.what());
        return nullptr;
    }
}

bool DragonBonesDataLoader::StaysInRoot(std::string_view path) {
    if (path.empty() || path.front() == '/' || path.front() == '\\' || path.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        // Only a whole segment counts: "a/../b" is refused, while "a..b/c" passes.
        if (path.substr(start, end - start) == "..") return false;
        start = end + 1;
    }
    return true;
}

std::optional<std::string> DragonBonesDataLoader::ImagePath(const std::string& atlasPath,
                                                            const std::string& imageValue) {
    std::string rest = atlasPath;
    size_t p = rest.rfind("Resources");
    // Skips the nine letters and the slash: in "Assets/Resources/chars/hero_tex.json" p is 7, so
    // the rest starts at 17, "chars/hero_tex.json". With the image "hero_tex.png" the result is
    // "chars/hero_tex". The min keeps substr from throwing when the path ends right after
    // "Resources".
    if (p != std::string::npos && p >= 1) rest = rest.substr(std::min(rest.size(), p + 10));
    size_t q = rest.rfind('/');
    std::string path = q != std::string::npos && q >= 1 ? rest.substr(0, q + 1) + imageValue : imageValue;
    size_t r = path.rfind('.');
    if (r != std::string::npos && r >= 1) path.resize(r);
    // Tested after joining, so a ".." in the atlas's folder is refused too.
    if (!StaysInRoot(path)) {
        platform::Log::Warning("DragonBones atlas " + atlasPath + ": page \"" + imageValue +
                               "\" leaves the content root; skipped");
        return std::nullopt;
    }
    return path;
}

void DragonBonesDataLoader::Load(const std::vector<std::string>& paths, OnLoaded onLoaded) {
    if (paths.empty() || paths[0].empty()) return onLoaded(nullptr);
    const std::string& skeletonPath = paths[0];
    auto pending = std::make_shared<PendingData>();
    std::vector<std::string> atlasPaths;
    if (paths.size() >= 2 && !paths[1].empty()) {
        atlasPaths.assign(paths.begin() + 1, paths.end());
        pending->absolutePath = true;
    } else {
        size_t at = skeletonPath.rfind(kSkeletonSuffix);
        if (at == std::string::npos) return onLoaded(nullptr);
        // "chars/hero_ske.json" becomes "chars/hero_tex.json"; anything after the suffix is
        // dropped.
        atlasPaths.push_back(skeletonPath.substr(0, at) + std::string(kAtlasSuffix));
    }
    // Moved only after the early returns above, which still call onLoaded themselves.
    pending->onLoaded = std::move(onLoaded);
    // Has to come before the first cache lookup, or JSON from a previous provider could be
    // returned.
    ClaimCaches();
    auto start = [pending, atlasPaths](JsonPtr skeleton) {
        pending->data->armature = std::move(skeleton);
        LoadAtlases(pending, atlasPaths);
    };
    if (auto cached = SkeletonJsonCache().Get(skeletonPath)) return start(*cached);
    ResourceProvider::LoadText(skeletonPath, [pending, skeletonPath, start](std::optional<std::string> text) {
        JsonPtr json = text ? ParseJson(*text) : nullptr;
        if (!json) {
            auto done = std::move(pending->onLoaded);
            return done(nullptr);
        }
        if (AssetBatchLoader::cachingEnabled) SkeletonJsonCache().Add(skeletonPath, json);
        start(json);
    });
}

void DragonBonesDataLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    Load(paths,
         OnLoaded(lifetime_.Guard([this, onComplete = std::move(onComplete)](std::shared_ptr<DragonBonesData> data) {
             result = std::move(data);
             onComplete();
         })));
}

void DragonBonesDataLoader::Destroy() {
    if (result)
        for (auto& atlas : result->atlases)
            if (atlas.second) TextureLoader::Destroy(atlas.second);
    // Guarded callbacks from before this point no longer run, so a load under way does not call
    // onComplete either.
    lifetime_.Renew();
}

} // namespace narravel::player::scene2dnodes
