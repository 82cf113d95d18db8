/*
 * Turns a string and its font settings into a mesh and then into draw items, doing the work only
 * when someone asks for the result. The setters store a value and mark what became stale;
 * EnsureBuilt, run first by the bounds, layout and draw queries, settles those marks. Fonts,
 * atlas, page textures and material live in one state shared by all text meshes, and the atlas
 * generation tells a mesh that its geometry belongs to an earlier state of that atlas.
 */
#include "scene/text_mesh.h"

#include <algorithm>
#include <cmath>

#include "platform/core/transform.h"
#include "platform/font/glyph_atlas_texture.h"
#include "platform/font/text_geometry.h"

namespace narravel::player {
namespace {

struct Shared {
    std::unique_ptr<platform::FontLibrary> fonts;
    std::unique_ptr<platform::GlyphAtlas> atlas;
    // Built from the atlas and declared after it, so destruction in reverse order drops the
    // textures first.
    std::unique_ptr<platform::GlyphAtlasTexture> textures;
    std::shared_ptr<platform::Material> material;
    // Remembers an attempt that gave no material, so drawing does not try again until ResetShared.
    bool materialTried = false;
};

Shared& State() {
    static Shared shared;
    return shared;
}

} // namespace

platform::FontLibrary& TextMesh::Fonts() {
    Shared& s = State();
    if (!s.fonts)
        s.fonts = std::make_unique<platform::FontLibrary>(std::vector<platform::FontSource>{
            platform::FontSource::Family("Noto Sans CJK JP"), platform::FontSource::Family("DejaVu Sans")});
    return *s.fonts;
}

platform::GlyphAtlas& TextMesh::Atlas() {
    Shared& s = State();
    if (!s.atlas) s.atlas = std::make_unique<platform::GlyphAtlas>();
    return *s.atlas;
}

// The font library stays. The atlas is emptied in place rather than replaced, so references handed
// out by Atlas() still point at a living object.
void TextMesh::ResetShared() {
    Shared& s = State();
    s.material.reset();
    s.materialTried = false;
    s.textures.reset();
    if (s.atlas) s.atlas->Clear();
}

void TextMesh::SetText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    dirty_ = true;
}

void TextMesh::SetFontSize(int size) {
    // Clamping comes before the comparison, so asking for 600 when the size is already 512 causes
    // no new layout.
    size = std::clamp(size, 1, 512);
    if (size == fontSize_) return;
    fontSize_ = size;
    dirty_ = true;
}

void TextMesh::SetColor(platform::Color c) {
    if (c == color_) return;
    color_ = c;
    colorDirty_ = true;
}

void TextMesh::SetAnchor(platform::TextAnchor a) {
    if (a == anchor_) return;
    anchor_ = a;
    dirty_ = true;
}

void TextMesh::SetCharacterSize(float size) {
    // Written as a negated test so that NaN is rejected along with zero and negative sizes.
    if (!(size > 0) || size == characterSize_) return;
    characterSize_ = size;
    dirty_ = true;
}

void TextMesh::EnsureBuilt() {
    platform::GlyphAtlas& atlas = Atlas();
    // Another mesh or a reset can change the shared atlas, so unchanged text may still need new
    // geometry.
    if (atlasGeneration_ != atlas.Generation()) dirty_ = true;
    if (!dirty_) {
        if (colorDirty_) Recolor();
        return;
    }
    platform::TextLayoutSettings settings;
    settings.fontSize = fontSize_;
    settings.color = color_;
    settings.horizontal = platform::AnchorHorizontal(anchor_);
    settings.pivot = platform::AnchorPivot(anchor_);
    layout_ = platform::TextLayout::Build(Fonts(), platform::StyledText::FromUtf8(text_), settings);
    platform::TextGeometry geometry = platform::BuildTextGeometry(layout_, atlas, characterSize_);
    // Read after the geometry is built, because rasterising this text's glyphs can add pages.
    pageCount_ = atlas.PageCount();
    platform::FillTextMesh(geometry, pageCount_, *mesh_);
    geometryBounds_ = geometry.quads.empty() ? platform::Rect{} : geometry.bounds;
    // Taken after the build, so changes the build itself made to the atlas do not mark this mesh
    // stale.
    atlasGeneration_ = atlas.Generation();
    dirty_ = false;
    colorDirty_ = false;
}

void TextMesh::Recolor() {
    // Styled runs carry no colours of their own here, so every vertex has the text colour.
    mesh_->SetColors(std::vector<platform::Color32>(mesh_->vertices().size(), platform::ToColor32(color_)));
    colorDirty_ = false;
}

const platform::TextLayout& TextMesh::Layout() {
    EnsureBuilt();
    return layout_;
}

platform::Bounds TextMesh::LocalBounds() {
    EnsureBuilt();
    const platform::Rect& b = geometryBounds_;
    return platform::Bounds::FromMinMax({b.x, b.y, 0}, {b.xMax(), b.yMax(), 0});
}

// Laying out changes members, so this must not be called on an object that was itself defined
// const.
platform::Bounds TextMesh::WorldBounds() const {
    // Bounds are a query of the current text: lay out first when something changed.
    auto* self = const_cast<TextMesh*>(this);
    return self->LocalBounds().Transformed(GetTransform().LocalToWorldMatrix());
}

void TextMesh::CollectDrawItems(std::vector<platform::DrawItem>& out) {
    EnsureBuilt();
    if (mesh_->vertices().empty()) return;
    Shared& s = State();
    if (!s.materialTried) {
        s.material = platform::CreateTextMaterial();
        s.materialTried = true;
    }
    if (!s.material) return;
    if (!s.textures) s.textures = std::make_unique<platform::GlyphAtlasTexture>(Atlas());
    pageTextures_.assign(pageCount_, nullptr);
    const platform::Matrix4x4& model = GetTransform().LocalToWorldMatrix();
    platform::Vector3 center = model.MultiplyPoint(mesh_->bounds().center);
    for (size_t page = 0; page < pageCount_; ++page) {
        // Page number and sub-mesh number are the same. If the atlas has three pages and this text
        // uses only page 1, one item with subMesh 1 comes out.
        if (mesh_->GetTriangles(static_cast<int>(page)).empty()) continue;
        pageTextures_[page] = s.textures->PageTexture(page);
        if (!pageTextures_[page]) continue;
        platform::DrawItem item;
        // The item holds plain pointers: mesh_, the shared material and pageTextures_ must outlive
        // its use.
        item.mesh = mesh_.get();
        item.subMesh = static_cast<int>(page);
        item.material = s.material.get();
        item.model = model;
        item.sortingOrder = sortingOrder;
        item.mainTexture = pageTextures_[page].get();
        item.worldCenter = center;
        out.push_back(item);
    }
}

} // namespace narravel::player
