/*
 * Draws the pictures that two parts of the app need at run time, so neither loads an image file.
 * The slot machine gets one coloured disc per symbol, handed to Jackpot::Build with the matching
 * names. The tap effect gets a particle bundle made from the JSON below and a one-frame atlas over
 * a small disc. AddTapEffect hangs that bundle on an inactive template entity and points the
 * canvas's new raycaster at it.
 */
#include "app_screens.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/graphic_raycaster_fx.h"
#include "app/minigame/jackpot.h"
#include "particles/bundle_data.h"
#include "particles/particle_effect_system.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/gfx/texture.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace narravel::app {
namespace {

using platform::Color32;

// A round symbol: a disc of `fill` with a ring of `ring`, on a clear ground.
std::shared_ptr<platform::Texture> Disc(const std::string& name, Color32 fill, Color32 ring, int size = 96) {
    // Pixels start fully clear, so whatever the loop leaves alone, beyond the ring, stays
    // transparent.
    std::vector<Color32> pixels(size_t(size) * size, Color32{0, 0, 0, 0});
    const float c = (size - 1) / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the centre as a share of the half width, so the limits scale with
            // `size`, which must be at least 2 because c is the divisor. At 96, c is 47.5: the
            // fill reaches about 37 pixels out and the ring about 45.
            const float d = std::hypot(x - c, y - c) / c;
            if (d <= 0.78f)
                pixels[size_t(y) * size + x] = fill;
            else if (d <= 0.95f)
                pixels[size_t(y) * size + x] = ring;
        }
    auto texture = platform::Texture::FromPixels32(uint32_t(size), uint32_t(size), pixels);
    if (texture) texture->SetName(name);
    return texture;
}

// The symbols the server names a spin's outcome with, each its own colour.
struct Symbol {
    const char* name;
    Color32 fill;
};
constexpr std::array<Symbol, 8> kSymbols{{{"cherry", {214, 40, 57, 255}},
                                          {"heart", {240, 98, 146, 255}},
                                          {"lemon", {250, 220, 60, 255}},
                                          {"rabbit", {235, 235, 240, 255}},
                                          {"Tolvern", {80, 160, 220, 255}},
                                          {"kun", {90, 190, 110, 255}},
                                          {"chan", {250, 150, 60, 255}},
                                          {"seven", {150, 80, 210, 255}}}};

// One small burst of sparks where the reader tapped.
constexpr const char* kTapBundle = R"({"emitters": [{"id": 1, "name": "tap", "core": {"type": "box", "params": {}},
  "duration": 0.1, "spawnCountMin": 3, "spawnCountMax": 3, "spawnFrequencyMin": 0.02, "spawnFrequencyMax": 0.02,
  "particleSettings": {"componentID": "spark", "durationMin": 0.35, "durationMax": 0.45,
    "useMotion": true, "distanceMin": 120, "distanceMax": 200, "moveSpeedMin": 450, "moveSpeedMax": 650,
    "useAlpha": true, "alphaStartMin": 1, "alphaStartMax": 1, "alphaEndMin": 0, "alphaEndMax": 0,
    "useScale": true, "uniformScale": true, "scaleStartMin": 3, "scaleStartMax": 3, "scaleEndMin": 1,
    "scaleEndMax": 1}}]})";

// Three names have to agree: the emitter's componentID "spark" is the atlas key below, and the
// emitter's name "tap" is what AddTapEffect asks for. Returns null, after logging the reason, when
// the JSON cannot be read.
std::shared_ptr<player::particles::ParticleBundle> TapBundle() {
    std::string why;
    auto data = player::particles::ReadBundleData(kTapBundle, why);
    if (!data) {
        platform::Log::Error("Tap effect: " + why);
        return nullptr;
    }
    // The frame covers the whole texture, so this one constant sizes both; a frame of another size
    // would no longer match the disc.
    constexpr int kSize = 24;
    player::particles::AtlasData atlas;
    player::particles::AtlasData::Frame frame;
    frame.frame = {0, 0, kSize, kSize};
    frame.spriteSourceSize = {0, 0, kSize, kSize};
    frame.sourceSize = {kSize, kSize};
    frame.pivot = {0.5f, 0.5f};
    atlas.frames["spark"] = frame;
    return std::make_shared<player::particles::ParticleBundle>(
        std::make_shared<player::particles::BundleData>(std::move(*data)),
        std::make_shared<player::particles::AtlasData>(std::move(atlas)),
        Disc("tap spark", {255, 244, 200, 255}, {255, 200, 90, 200}, kSize));
}

} // namespace

Jackpot* BuildSlotMachine(platform::World& world) {
    JackpotAssets assets;
    // Images and names are pushed in the same pass, so an index means the same symbol in both
    // lists, even if a texture came back null.
    for (const Symbol& s : kSymbols) {
        assets.slotImages.push_back(Disc(s.name, s.fill, {40, 30, 20, 255}));
        assets.slotNames.emplace_back(s.name);
    }
    return Jackpot::Build(world, assets);
}

void AddTapEffect(platform::World& world, platform::Canvas& canvas) {
    platform::Entity& entity = canvas.GetEntity();
    // Tested before anything is destroyed or created, so a repeated call leaves no second template
    // behind.
    if (entity.GetComponent<GraphicRaycasterFX>()) return;
    // Removed at once, so the plain raycaster is gone before its replacement is added to the same
    // entity.
    if (auto* plain = entity.GetComponent<platform::GraphicRaycaster>()) world.DestroyImmediate(plain);
    // The template the raycaster copies for each tap: kept inactive beside the canvas.
    platform::Entity* templ = world.CreateEntity(entity.Name() + " Tap Effect");
    // Switched off before the component is added, so the template's effect is never attached to an
    // active entity.
    templ->SetActive(false);
    auto* effect = templ->AddComponent<TapEffect>();
    effect->bundle = TapBundle();
    effect->emitter = "tap";
    auto* raycaster = entity.AddComponent<GraphicRaycasterFX>();
    raycaster->tapEffect = platform::Ref<TapEffect>(effect);
    raycaster->tapEffectEnabled = true;
}

} // namespace narravel::app
