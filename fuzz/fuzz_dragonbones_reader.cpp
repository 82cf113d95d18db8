// Feeds arbitrary text to the DragonBones atlas and skeleton readers, as downloaded content would reach
// them. The first byte picks options; the atlas JSON is the part before the first \x01, the skeleton JSON
// the rest. Whatever loads is built, played through every animation with fades, skinned with every skin
// and meshed, so indices the readers let through are exercised. Checks: no crash, no out-of-bounds read,
// no hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/skeletal/dragonbones/dragonbones_armature.h"

using namespace narravel::platform;
using namespace narravel::platform::dragonbones;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    if (size < 1) return 0;
    std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t split = all.find('\x01');
    std::string_view atlasText = split == std::string_view::npos ? std::string_view() : all.substr(0, split);
    std::string_view json = split == std::string_view::npos ? all : all.substr(split + 1);

    std::string error;
    std::vector<std::shared_ptr<const TextureAtlasData>> atlases;
    if (auto atlas = TextureAtlasData::Parse(atlasText, "f", error)) {
        for (const auto& s : atlas->subTextures)
            s.TextureUV(atlas->page, 0.5f, 0.5f);
        atlases.push_back(atlas);
    }
    auto bones = DragonBonesData::Parse(json, "f", error);
    if (!bones) return 0;
    skeletal::SkeletalMeshBuilder builder;
    for (const auto& armatureData : bones->armatures) {
        Armature armature(armatureData, bones, atlases);
        for (const auto& skin : armatureData->skins) {
            armature.ReplaceSkin(*skin, (data[0] & 1) != 0);
            for (const auto& animation : armatureData->animations) {
                if (data[0] & 2)
                    armature.animation().FadeIn(animation.name, 0.2f, data[0] >> 4);
                else
                    armature.animation().Play(animation.name);
                for (float dt : {0.0f, 0.1f, 0.37f}) {
                    armature.AdvanceTime(dt);
                    builder.Begin();
                    armature.BuildMesh(builder);
                }
            }
        }
        Vector2 lo, hi;
        armature.Bounds(lo, hi);
    }
    return 0;
}
