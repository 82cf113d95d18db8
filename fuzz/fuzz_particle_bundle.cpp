// Feeds arbitrary text to the particle bundle and atlas readers, as downloaded content reaches them, and
// runs what reads as a bundle for a few frames with a small budget. Checks: no crash, out-of-bounds read
// or hang; the budget holds whatever counts, cycles or numbers the bundle gives.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "fuzz_support.h"
#include "particles/particle_effect_system.h"
#include "platform/core/random.h"

using namespace narravel::player::particles;

namespace {

std::shared_ptr<const AtlasData> Atlas() {
    static auto atlas = [] {
        auto a = std::make_shared<AtlasData>();
        AtlasData::Frame f;
        f.frame = {0, 0, 8, 8};
        f.spriteSourceSize = {0, 0, 8, 8};
        f.pivot = {0.5f, 0.5f};
        for (const char* name : {"dot", "snow", "sparkle", "mc_spark_0001", "mc_spark_0002", "mc_a_1"})
            a->frames[name] = f;
        return a;
    }();
    return atlas;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    if (auto atlas = ReadAtlasData(text, why)) {
        if (atlas->meta) (void)ResolveAtlasImagePath("fx/atlas.json", atlas->meta->image);
        for (const auto& [name, frame] : atlas->frames)
            (void)atlas->AnimationFrames(name);
    }
    auto bundle = ReadBundleData(text, why);
    if (!bundle || bundle->emitters.empty()) return 0;
    narravel::platform::Random::Seed(1);
    auto shared = std::make_shared<const BundleData>(std::move(*bundle));
    ParticleBudget budget;
    budget.maxParticles = 400;
    budget.maxEffects = 60;
    ParticleEffectSystem system(shared->emitters.front().id, shared, Atlas(), nullptr, nullptr,
                                ParticleRendererKind::ShaderUniform, budget);
    for (float dt : {0.0f, 0.1f, 0.1f, 1.0f, 0.0f, 5.0f})
        system.Update(dt);
    if (system.particles().size() > budget.maxParticles) std::abort();
    return 0;
}
