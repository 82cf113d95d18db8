#pragma once
// The Spine atlas text: page blocks (a line naming the page picture, then "key: value" header lines)
// followed by region blocks (a name line, then its entries). Both syntaxes are read: the older one
// ("size:", "format:", "filter:", "repeat:", region "xy:", "size:", "orig:", "offset:", "rotate: true")
// and the newer one (indented "bounds:", "offsets:", "rotate: 90", page "pma:"). Textures are supplied
// by page name (the page file name without its extension).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/skeletal/atlas_page.h"

namespace narravel::platform::spine {

struct AtlasRegion {
    std::string name;
    int page = 0;
    // Packed area on the page, in pixels from the page's top-left; width/height are the picture's
    // unrotated size (a rotated region covers height x width on the page).
    int x = 0, y = 0, width = 0, height = 0;
    // Whitespace stripped when packing: offsetX from the left, offsetY from the bottom, and the size
    // before stripping.
    float offsetX = 0, offsetY = 0;
    int originalWidth = 0, originalHeight = 0;
    int degrees = 0; // 0 or 90 (clockwise on the page)
    int index = -1;

    // Texture coordinates (GL convention, v = 0 at the bottom row) of a point given in the unstripped
    // picture's normalised space (u right, v down from the top-left).
    Vector2 TextureUV(const skeletal::AtlasPage& page, float u, float v) const;
};

class SpineAtlas {
public:
    // Textures by page name; pages whose texture is missing get none (they draw white). templateMaterial
    // may be null (pages then get no material). Returns null and sets error on malformed text.
    static std::shared_ptr<SpineAtlas> Parse(std::string_view text,
                                             const std::map<std::string, std::shared_ptr<Texture>>& textures,
                                             const std::shared_ptr<Material>& templateMaterial, std::string& error);

    const std::vector<skeletal::AtlasPage>& pages() const { return pages_; }
    const std::vector<AtlasRegion>& regions() const { return regions_; }
    const AtlasRegion* FindRegion(std::string_view name) const;
    std::vector<std::shared_ptr<Material>> Materials() const;

private:
    std::vector<skeletal::AtlasPage> pages_;
    std::vector<AtlasRegion> regions_;
    std::unordered_map<std::string, size_t> byName_; // the first region of each name
};

// The page name without folder and extension, as textures are keyed.
std::string AtlasPageKey(std::string_view pageName);

} // namespace narravel::platform::spine
