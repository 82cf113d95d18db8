#pragma once
// A DragonBones texture atlas ("NAME_tex.json"): the page picture ("imagePath", "width", "height") and
// its sub-textures ("SubTexture": name, x, y, width, height; frameX/frameY/frameWidth/frameHeight when
// whitespace was stripped; "rotated" when packed turned a quarter clockwise).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/skeletal/atlas_page.h"

namespace narravel::platform::dragonbones {

struct SubTexture {
    std::string name;
    int x = 0, y = 0, width = 0, height = 0; // on the page, from its top-left; the unrotated picture's size
    // The picture's place in its unstripped frame: frameX/frameY are negative or zero offsets.
    float frameX = 0, frameY = 0, frameWidth = 0, frameHeight = 0;
    bool rotated = false;
    // Page texture coordinates (v = 0 at the bottom row) of a point in the sub-texture's normalised space.
    Vector2 TextureUV(const skeletal::AtlasPage& page, float u, float v) const;
};

struct TextureAtlasData {
    std::string name;
    std::string imagePath;
    skeletal::AtlasPage page; // width/height from the file; texture and material set by the caller
    // When set, releasing the atlas leaves its texture and material alone (the caller owns them).
    bool keepTextureOnRelease = true;
    std::vector<SubTexture> subTextures;

    const SubTexture* Find(std::string_view name) const;
    // Null and an error text for input that is not an atlas.
    static std::shared_ptr<TextureAtlasData> Parse(std::string_view json, std::string_view name, std::string& error);
    static std::shared_ptr<TextureAtlasData> FromJson(const nlohmann::json& root, std::string_view name,
                                                      std::string& error);
};

// Text that is a DragonBones skeleton ("armature" list) or atlas ("SubTexture" list), by content.
bool LooksLikeSkeleton(std::string_view text);
bool LooksLikeAtlas(std::string_view text);

} // namespace narravel::platform::dragonbones
