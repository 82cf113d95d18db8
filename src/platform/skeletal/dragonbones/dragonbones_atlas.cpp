/*
 * Turns atlas JSON into a TextureAtlasData and maps points of a sub-texture to page texture
 * coordinates. Parse hands the parsed text to FromJson, which rejects a wrong overall shape once
 * and then reads field by field with fallbacks, so a damaged entry does not fail the atlas. The
 * two LooksLike functions look only at the top-level list that tells the kinds of file apart.
 */
#include "platform/skeletal/dragonbones/dragonbones_atlas.h"

#include <algorithm>

#include "platform/skeletal/dragonbones/dragonbones_json_reader.h"

namespace narravel::platform::dragonbones {

namespace {

constexpr int kMaxPageSide = 1 << 15;

// Drops any fraction and holds the value to the page range: -5 gives 0, 40000 gives 32768.
int Pixels(const Json& j, const char* key) { return std::clamp(Int(j, key, 0), 0, kMaxPageSide); }

} // namespace

std::shared_ptr<TextureAtlasData> TextureAtlasData::Parse(std::string_view json, std::string_view name,
                                                          std::string& error) {
    // With exceptions off, bad text yields a discarded value, which FromJson reports as an error.
    Json root = Json::parse(json.begin(), json.end(), nullptr, false);
    return FromJson(root, name, error);
}

std::shared_ptr<TextureAtlasData> TextureAtlasData::FromJson(const Json& root, std::string_view name,
                                                             std::string& error) {
    if (root.is_discarded() || !root.is_object() || !root.contains("SubTexture") || !root["SubTexture"].is_array()) {
        error = "the atlas is not a JSON object with a \"SubTexture\" list";
        return nullptr;
    }
    auto atlas = std::make_shared<TextureAtlasData>();
    atlas->name = name.empty() ? Str(root, "name") : std::string(name);
    atlas->imagePath = Str(root, "imagePath");
    atlas->page.name = atlas->imagePath;
    atlas->page.width = Pixels(root, "width");
    atlas->page.height = Pixels(root, "height");
    for (const Json& j : root.at("SubTexture")) {
        if (atlas->subTextures.size() >= kMaxItems) {
            Warn("too many sub-textures; the rest are skipped");
            break;
        }
        SubTexture s;
        s.name = Str(j, "name");
        s.x = Pixels(j, "x");
        s.y = Pixels(j, "y");
        s.width = Pixels(j, "width");
        s.height = Pixels(j, "height");
        s.rotated = Bool(j, "rotated", false);
        s.frameX = Num(j, "frameX", 0);
        s.frameY = Num(j, "frameY", 0);
        // Without a frame size the picture's own size is used, so width and height must be read
        // first.
        s.frameWidth = std::max(0.0f, Num(j, "frameWidth", float(s.width)));
        s.frameHeight = std::max(0.0f, Num(j, "frameHeight", float(s.height)));
        // Find looks up by name, so a nameless entry could not be asked for.
        if (s.name.empty()) continue;
        atlas->subTextures.push_back(std::move(s));
    }
    return atlas;
}

const SubTexture* TextureAtlasData::Find(std::string_view n) const {
    for (const auto& s : subTextures)
        if (s.name == n) return &s;
    return nullptr;
}

Vector2 SubTexture::TextureUV(const skeletal::AtlasPage& page, float u, float v) const {
    float w = float(page.width > 0 ? page.width : 1), h = float(page.height > 0 ? page.height : 1);
    // On the page a rotated picture's top edge runs down its right side.
    float px = rotated ? float(x) + (1 - v) * float(height) : float(x) + u * float(width);
    // For x 10, y 20, width 30, height 40, rotated, on a 100 by 100 page, (u 0, v 0) lands at
    // pixel (50, 20) and returns (0.5, 0.8). The area taken on the page is then 40 wide and 30
    // high.
    float py = rotated ? float(y) + u * float(width) : float(y) + v * float(height);
    return {px / w, 1 - py / h};
}

bool LooksLikeSkeleton(std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    return root.is_object() && root.contains("armature") && root["armature"].is_array();
}

bool LooksLikeAtlas(std::string_view text) {
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    return root.is_object() && root.contains("SubTexture") && root["SubTexture"].is_array();
}

} // namespace narravel::platform::dragonbones
