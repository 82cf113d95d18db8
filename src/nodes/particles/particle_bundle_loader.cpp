/*
 * Runs three loads in a chain, where each callback either starts the next load or ends the chain
 * through the shared `finish` step. Parsed data travels along in shared records, and the loader
 * itself is touched again only in `finish`.
 */
#include "nodes/particles/particle_bundle_loader.h"

#include "platform/core/log.h"
#include "resources/resource_provider.h"
#include "resources/texture_loader.h"

namespace narravel::player::scene2dnodes {

using particles::AtlasData;
using particles::BundleData;
using particles::ParticleBundle;

void ParticleBundleLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    // `this` may dangle by the time a provider answers, so `alive` is tested before `result` is
    // written. onComplete is captured by copy and does not need the loader.
    auto finish = [this, alive = lifetime_.Watcher(), onComplete](std::shared_ptr<ParticleBundle> bundle) {
        if (alive) result = std::move(bundle);
        if (onComplete) onComplete();
    };
    // Ends at once with no bundle, so onComplete can run before Load returns.
    if (paths.size() < 2 || paths[0].empty() || paths[1].empty()) {
        finish(nullptr);
        return;
    }
    // Copied because the callbacks may run after the caller's vector is gone.
    const std::string bundlePath = paths[0], atlasPath = paths[1];
    ResourceProvider::LoadText(bundlePath, [=](std::optional<std::string> bundleText) {
        if (!bundleText) {
            platform::Log::Warning("Unable to load particle bundle \"" + bundlePath + "\"");
            finish(nullptr);
            return;
        }
        std::string why;
        auto bundle = particles::ReadBundleData(*bundleText, why);
        if (!bundle) {
            platform::Log::Warning("Unable to read particle bundle \"" + bundlePath + "\": " + why);
            finish(nullptr);
            return;
        }
        // A callback stored in std::function must be copyable; sharing the record keeps those
        // copies cheap.
        auto bundleRecord = std::make_shared<BundleData>(std::move(*bundle));
        ResourceProvider::LoadText(atlasPath, [=](std::optional<std::string> atlasText) {
            std::string atlasWhy;
            std::optional<AtlasData> atlas;
            if (atlasText) atlas = particles::ReadAtlasData(*atlasText, atlasWhy);
            // Folds three failures into an empty name: no atlas text, unreadable atlas data, and
            // an atlas that names no picture.
            std::string image = atlas && atlas->meta ? atlas->meta->image : std::string();
            if (image.empty()) {
                platform::Log::Warning("Unable to load particle atlas \"" + atlasPath + "\"" +
                                       (atlasWhy.empty() ? std::string(": no picture named") : ": " + atlasWhy));
                finish(nullptr);
                return;
            }
            std::string picture = particles::ResolveAtlasImagePath(atlasPath, image);
            if (picture.empty()) {
                platform::Log::Warning("Unable to load particle atlas \"" + atlasPath + "\": picture \"" + image +
                                       "\" lies outside the content");
                finish(nullptr);
                return;
            }
            auto atlasRecord = std::make_shared<AtlasData>(std::move(*atlas));
            TextureLoader::Load(picture, [=](TextureLoader::TextureRef texture) {
                if (!texture) {
                    platform::Log::Warning("Unable to load particle picture \"" + picture + "\"");
                    finish(nullptr);
                    return;
                }
                finish(std::make_shared<ParticleBundle>(bundleRecord, atlasRecord, std::move(texture)));
            });
        });
    });
}

// Destroy is called explicitly because other holders may keep the bundle object alive after the
// reset. A second call finds no result and does nothing.
void ParticleBundleLoader::Destroy() {
    if (result) result->Destroy();
    result.reset();
}

} // namespace narravel::player::scene2dnodes
