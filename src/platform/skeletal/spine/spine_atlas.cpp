/*
 * Turns atlas text into pages and regions, and maps points of a region's picture to texture
 * coordinates. Parse goes line by line, using two flags to tell whether a line names a page, names
 * a region or is an entry, which Reader stores in the page or region added last. After the last
 * line it indexes the names, fills in absent sizes and gives pages their textures and materials. A
 * bad entry stops parsing with null and an error that carries the line number.
 */
#include "platform/skeletal/spine/spine_atlas.h"

#include <charconv>

namespace narravel::platform::spine {

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Returns at least one value, an empty one for empty input, so callers may read v[0] unchecked.
// The views point into the atlas text.
std::vector<std::string_view> SplitValues(std::string_view s) {
    std::vector<std::string_view> out;
    while (true) {
        size_t comma = s.find(',');
        out.push_back(Trim(s.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        s.remove_prefix(comma + 1);
    }
    return out;
}

// The whole text must be a number: "12px" and an empty value both fail.
bool ToInt(std::string_view s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

bool ToFloat(std::string_view s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    // from_chars also accepts "inf" and "nan", which are refused here.
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

// Reads n integers (pixel sizes stay within a sane range so later arithmetic cannot overflow).
bool Ints(const std::vector<std::string_view>& v, size_t n, int* out) {
    if (v.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (!ToInt(v[i], out[i]) || out[i] < -1000000 || out[i] > 1000000) return false;
    return true;
}

// Holds references into the atlas being built, plus the line count used in errors.
struct Reader {
    SpineAtlas* atlas;
    std::vector<skeletal::AtlasPage>& pages;
    std::vector<AtlasRegion>& regions;
    std::string& error;
    int line = 0;

    // Returns false so that a caller can record the error and fail in one statement.
    bool Fail(std::string_view what) {
        error = "atlas line " + std::to_string(line) + ": " + std::string(what);
        return false;
    }

    // Needs a page to exist, which holds because Parse takes the first non-blank line as a page
    // name. Unknown keys are accepted.
    bool PageEntry(std::string_view key, const std::vector<std::string_view>& v) {
        auto& page = pages.back();
        if (key == "size") {
            int wh[2];
            if (!Ints(v, 2, wh) || wh[0] < 0 || wh[1] < 0) return Fail("bad page size");
            page.width = wh[0];
            page.height = wh[1];
        } else if (key == "pma") {
            page.premultipliedAlpha = v[0] == "true";
        }
        // format, filter, repeat and scale do not change how pages are drawn here.
        return true;
    }

    // Both syntaxes fill the same fields, so "bounds" does the work of "xy" plus "size". A
    // repeated key overwrites the earlier value.
    bool RegionEntry(std::string_view key, const std::vector<std::string_view>& v) {
        auto& r = regions.back();
        int n[4];
        if (key == "xy") {
            if (!Ints(v, 2, n)) return Fail("bad xy");
            r.x = n[0], r.y = n[1];
        } else if (key == "size") {
            if (!Ints(v, 2, n)) return Fail("bad size");
            r.width = n[0], r.height = n[1];
        } else if (key == "bounds") {
            if (!Ints(v, 4, n)) return Fail("bad bounds");
            r.x = n[0], r.y = n[1], r.width = n[2], r.height = n[3];
        } else if (key == "orig") {
            if (!Ints(v, 2, n)) return Fail("bad orig");
            r.originalWidth = n[0], r.originalHeight = n[1];
        } else if (key == "offset") {
            if (v.size() < 2 || !ToFloat(v[0], r.offsetX) || !ToFloat(v[1], r.offsetY)) return Fail("bad offset");
        } else if (key == "offsets") {
            if (!Ints(v, 4, n)) return Fail("bad offsets");
            r.offsetX = float(n[0]), r.offsetY = float(n[1]);
            r.originalWidth = n[2], r.originalHeight = n[3];
        } else if (key == "rotate") {
            if (v[0] == "true")
                r.degrees = 90;
            else if (v[0] == "false")
                r.degrees = 0;
            else if (!ToInt(v[0], r.degrees))
                return Fail("bad rotate");
            // TextureUV knows just these two layouts, so an angle such as 180 is refused.
            if (r.degrees != 0 && r.degrees != 90) return Fail("unsupported region rotation");
        } else if (key == "index") {
            if (!ToInt(v[0], r.index)) return Fail("bad index");
        }
        // split, pad and custom values do not change drawing.
        return true;
    }
};

} // namespace

// For a 10 x 20 region at (100, 50) with nothing stripped, on a 200 x 100 page, the centre is page
// pixel (105, 60), which gives (0.525, 0.4). Rotated, it is pixel (110, 55), which gives (0.55,
// 0.45).
Vector2 AtlasRegion::TextureUV(const skeletal::AtlasPage& onPage, float u, float v) const {
    float ow = float(originalWidth > 0 ? originalWidth : width);
    float oh = float(originalHeight > 0 ? originalHeight : height);
    // Point in the stripped picture, pixels from its top-left.
    float px = u * ow - offsetX;
    // offsetY counts from the bottom while v runs down, so the strip removed at the top is needed:
    // original height 30, height 20 and offsetY 4 leave 6.
    float py = v * oh - (oh - float(height) - offsetY);
    float tx, ty;
    if (degrees == 90) {
        // On a rotated region the picture's right points down the page and its down points left,
        // hence the subtraction from the far edge.
        tx = float(x) + float(height) - py;
        ty = float(y) + px;
    } else {
        tx = float(x) + px;
        ty = float(y) + py;
    }
    // An unknown page size counts as 1 to avoid dividing by zero.
    float pw = float(onPage.width > 0 ? onPage.width : 1), ph = float(onPage.height > 0 ? onPage.height : 1);
    return {tx / pw, 1.0f - ty / ph};
}

// The folder goes first so that a dot in its name cannot be taken for the extension:
// "images/hero.png" gives "hero". A name without a dot is kept whole.
std::string AtlasPageKey(std::string_view pageName) {
    size_t slash = pageName.find_last_of("/\\");
    if (slash != std::string_view::npos) pageName.remove_prefix(slash + 1);
    size_t dot = pageName.rfind('.');
    return std::string(pageName.substr(0, dot));
}

std::shared_ptr<SpineAtlas> SpineAtlas::Parse(std::string_view text,
                                              const std::map<std::string, std::shared_ptr<Texture>>& textures,
                                              const std::shared_ptr<Material>& templateMaterial, std::string& error) {
    auto atlas = std::make_shared<SpineAtlas>();
    Reader reader{atlas.get(), atlas->pages_, atlas->regions_, error};
    bool expectPage = true;
    bool inRegion = false;
    // The line test lets empty text through once; it yields an atlas without pages.
    while (!text.empty() || reader.line == 0) {
        size_t nl = text.find('\n');
        std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        ++reader.line;
        std::string_view line = Trim(raw);
        if (line.empty()) {
            // A blank line ends the page block, so the next non-blank line names a page even if it
            // contains a colon.
            expectPage = true;
            if (text.empty()) break;
            continue;
        }
        size_t colon = line.find(':');
        if (colon != std::string_view::npos && !expectPage) {
            std::string_view key = Trim(line.substr(0, colon));
            auto values = SplitValues(line.substr(colon + 1));
            // Entries belong to the page until its first region name, and to the latest region
            // from then on.
            bool ok = inRegion ? reader.RegionEntry(key, values) : reader.PageEntry(key, values);
            if (!ok) return nullptr;
        } else if (expectPage) {
            skeletal::AtlasPage page;
            page.name = std::string(line);
            atlas->pages_.push_back(std::move(page));
            expectPage = false;
            inRegion = false;
        } else {
            AtlasRegion region;
            region.name = std::string(line);
            region.page = int(atlas->pages_.size()) - 1;
            atlas->regions_.push_back(std::move(region));
            inRegion = true;
        }
        if (text.empty()) break;
    }
    // emplace leaves an existing name alone, so the first of several duplicates wins.
    for (size_t i = 0; i < atlas->regions_.size(); ++i)
        atlas->byName_.emplace(atlas->regions_[i].name, i);
    for (auto& r : atlas->regions_) {
        // The comma sets the error through Fail and then returns null. Sizes are checked here
        // because the entries accept negative numbers.
        if (r.width < 0 || r.height < 0) return reader.Fail("region '" + r.name + "' has a negative size"), nullptr;
        if (r.originalWidth <= 0) r.originalWidth = r.width;
        if (r.originalHeight <= 0) r.originalHeight = r.height;
    }
    for (auto& page : atlas->pages_) {
        auto it = textures.find(AtlasPageKey(page.name));
        if (it != textures.end()) page.texture = it->second;
        // Sizes in the text take priority; the texture's size replaces both when either is absent.
        if (page.texture && (page.width <= 0 || page.height <= 0)) {
            page.width = page.texture->width();
            page.height = page.texture->height();
        }
        if (templateMaterial) {
            // Each page gets its own copy, so setting its texture leaves the template and the
            // other pages alone.
            page.material = std::make_shared<Material>(*templateMaterial);
            if (page.texture) page.material->SetMainTexture(page.texture);
        }
    }
    return atlas;
}

// Null for an unknown name; otherwise a pointer into the atlas, valid only while the atlas lives.
const AtlasRegion* SpineAtlas::FindRegion(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    return it == byName_.end() ? nullptr : &regions_[it->second];
}

// Pages without a material are skipped, so positions in the result need not match page indices.
std::vector<std::shared_ptr<Material>> SpineAtlas::Materials() const {
    std::vector<std::shared_ptr<Material>> out;
    for (const auto& p : pages_)
        if (p.material) out.push_back(p.material);
    return out;
}

} // namespace narravel::platform::spine
