#include "nodes/skeletal/dragonbones_data_loader.h"

#include <nlohmann/json.hpp>

namespace narravel::player::scene2dnodes {

RecentCache<JsonPtr>& DragonBonesDataLoader::SkeletonJsonCache() {
    static RecentCache<JsonPtr> cache(skeletonCacheSize);
    return cache;
}

RecentCache<JsonPtr>& DragonBonesDataLoader::AtlasJsonCache() {
    static RecentCache<JsonPtr> cache(atlasCacheSize);
    return cache;
}

void DragonBonesDataLoader::Load(const std::vector<std::string>&, OnLoaded onLoaded) { onLoaded(nullptr); }
JsonPtr DragonBonesDataLoader::ParseJson(const std::string&) { return nullptr; }
std::optional<std::string> DragonBonesDataLoader::ImagePath(const std::string&, const std::string&) {
    return std::nullopt;
}
bool DragonBonesDataLoader::StaysInRoot(std::string_view) { return false; }
void DragonBonesDataLoader::Load(const std::vector<std::string>&, std::function<void()> onComplete) { onComplete(); }
void DragonBonesDataLoader::Destroy() {}

} // namespace narravel::player::scene2dnodes
