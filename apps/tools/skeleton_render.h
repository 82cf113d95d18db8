#pragma once
// Pieces "skeleton render" shares between its Spine and DragonBones paths.
#include <iosfwd>
#include <string>

#include "platform/core/math.h"
#include "platform/core/world.h"

namespace narravel::tools {

struct SkeletonRenderOptions {
    std::string skeleton, atlas, output, animation, skin, armature;
    float at = 0;
    int width = 512, height = 512;
};

// Skeleton and atlas texts are small; a page picture may be larger.
inline constexpr size_t kMaxSkeletonText = size_t{64} << 20;

bool ReadSkeletonText(const std::string& path, std::string& text, std::string& error);
// Renders the world framed on the local box lo..hi and writes the picture.
int CaptureSkeleton(platform::World& world, platform::Vector2 lo, platform::Vector2 hi, const SkeletonRenderOptions& o,
                    std::ostream& out, std::ostream& err);
// "NAME_ske.json NAME_tex.json": the armature (the first unless --armature), its page picture from the
// atlas's folder ("imagePath"), posed at --at of --animation with --skin.
int RenderDragonBones(const SkeletonRenderOptions& o, const std::string& skeletonText, const std::string& atlasText,
                      std::ostream& out, std::ostream& err);

} // namespace narravel::tools
