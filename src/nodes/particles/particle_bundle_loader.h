#pragma once
// ParticleBundleLoader: the asset loader kind of particle bundles (key: bundle path, then atlas path). It
// reads the bundle text, then the atlas text, then the atlas's page picture through the app-wide
// resource provider, and stores a ParticleBundle, or none when any of the three is missing or unreadable
// (with one logged line saying which). The page picture's path is confined to the content root.
#include <memory>
#include <string>
#include <vector>

#include "particles/particle_effect_system.h"
#include "platform/core/lifetime.h"
#include "resources/asset_loader.h"

namespace narravel::player::scene2dnodes {

class ParticleBundleLoader : public AssetLoader<particles::ParticleBundle> {
public:
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
    void Destroy() override;

private:
    // Ends with the loader, so a provider that answers late stores nothing (and still reports completion).
    platform::Lifetime lifetime_;
};

} // namespace narravel::player::scene2dnodes
