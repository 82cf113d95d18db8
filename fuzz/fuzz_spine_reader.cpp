// Feeds arbitrary text to the Spine atlas and skeleton readers, as downloaded content would reach them.
// The first byte picks the split: the atlas text is the part before it, the skeleton JSON the rest.
// Whatever loads is then posed, animated through every animation with mixing and built into a mesh, so
// indices the readers let through are exercised. Checks: no crash, no out-of-bounds read, no hang.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/skeletal/spine/spine_animation_state.h"
#include "platform/skeletal/spine/spine_skeleton_mesh.h"

using namespace narravel::platform;
using namespace narravel::platform::spine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    narravel::fuzz::SilenceLog();
    if (size < 1) return 0;
    std::string_view all(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t split = all.find('\x01');
    std::string_view atlasText = split == std::string_view::npos ? std::string_view() : all.substr(0, split);
    std::string_view json = split == std::string_view::npos ? all : all.substr(split + 1);

    std::string error;
    auto atlas = SpineAtlas::Parse(atlasText, {}, nullptr, error);
    if (atlas) {
        for (const auto& r : atlas->regions()) {
            if (r.page < 0 || size_t(r.page) >= atlas->pages().size()) continue;
            r.TextureUV(atlas->pages()[size_t(r.page)], 0.5f, 0.5f);
        }
    }
    auto skeletonData = SkeletonData::ParseJson(json, (data[0] & 1) && atlas ? atlas : nullptr, error);
    if (!skeletonData) return 0;
    Skeleton skeleton(skeletonData);
    AnimationState state(skeletonData);
    skeletal::SkeletalMeshBuilder builder;
    for (const auto& skin : skeletonData->skins) {
        skeleton.SetSkin(skin->name);
        for (const auto& animation : skeletonData->animations) {
            auto entry = state.SetAnimation(int(data[0] % 3), animation, (data[0] & 2) != 0);
            entry->mixDuration = 0.2f;
            for (float dt : {0.0f, 0.1f, 0.37f}) {
                state.Update(dt);
                state.Apply(skeleton);
                skeleton.UpdateWorldTransform();
                BuildSkeletonMesh(skeleton, builder);
            }
        }
    }
    Vector2 lo, hi;
    SkeletonBounds(skeleton, lo, hi);
    return 0;
}
