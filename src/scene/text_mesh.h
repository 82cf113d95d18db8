#pragma once
// TextMesh: world-space text drawn by the platform text renderer (src/platform/font): the text is laid out
// with the scene's font chain (Noto Sans CJK JP, then DejaVu Sans), its glyphs are rasterised into the
// shared scene glyph atlas and drawn as one mesh with the "text" shader, one sub-mesh per atlas page.
//
// Units: one font pixel is `characterSize` local units (0.1 by default, as engine text meshes have it), so
// a text of font size 32 is about 3.2 units high before its transform's scale. The anchor puts one of the
// nine points of the text block at the entity's origin and aligns the lines of a block; the default is
// UpperLeft. Layout happens on the first query (bounds or draw) after a change; a colour change only
// recolours the mesh. Bounds work without a render device; drawing needs one.
#include <memory>
#include <string>
#include <vector>

#include "platform/font/font_library.h"
#include "platform/font/glyph_atlas.h"
#include "platform/font/text_layout.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/texture.h"

namespace narravel::player {

class TextMesh : public platform::Renderer {
public:
    TextMesh() = default;

    const std::string& text() const { return text_; }
    void SetText(std::string text);
    int fontSize() const { return fontSize_; }
    // Font pixels, clamped to 1..512.
    void SetFontSize(int size);
    platform::Color color() const { return color_; }
    void SetColor(platform::Color c);
    platform::TextAnchor anchor() const { return anchor_; }
    void SetAnchor(platform::TextAnchor a);
    float characterSize() const { return characterSize_; }
    void SetCharacterSize(float size);

    // Local box of the glyph quads (empty at the origin for no text).
    platform::Bounds LocalBounds();
    platform::Bounds WorldBounds() const override;
    void CollectDrawItems(std::vector<platform::DrawItem>& out) override;
    // The laid-out text (after the pending layout).
    const platform::TextLayout& Layout();

    // The scene's text services, shared by every text mesh.
    static platform::FontLibrary& Fonts();
    static platform::GlyphAtlas& Atlas();
    // Drops the shared atlas, its textures and the text material (tests; no text mesh may draw after it
    // until it is rebuilt).
    static void ResetShared();

private:
    void EnsureBuilt();
    void Recolor();

    std::string text_;
    int fontSize_ = 13;
    platform::Color color_ = platform::Color::White();
    platform::TextAnchor anchor_ = platform::TextAnchor::UpperLeft;
    float characterSize_ = 0.1f;

    platform::TextLayout layout_;
    platform::Rect geometryBounds_;
    std::shared_ptr<platform::Mesh> mesh_ = std::make_shared<platform::Mesh>();
    size_t pageCount_ = 0;
    uint64_t atlasGeneration_ = 0;
    bool dirty_ = true;
    bool colorDirty_ = false;
    // The page textures this mesh last drew with, kept alive until its next draw even when a later text
    // adds glyphs and the page is uploaded anew.
    std::vector<std::shared_ptr<platform::Texture>> pageTextures_;
};

} // namespace narravel::player
