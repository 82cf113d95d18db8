#pragma once
// Builds the one mesh a skeleton draws per frame: attachments' triangles appended in draw order, one
// sub-mesh per run of the same page and blend mode, each with a material that is the page's material
// with that blend state. A clipping polygon (convex or concave) clips the triangles added while it is active.
//
// Two-colour tint: attachments added with a dark colour give the mesh a second vertex colour, and then every
// sub-mesh of that frame draws with its material's "TWO_COLOR_TINT" copy (vertices added without one get
// black, which draws as the plain tint). Frames without a dark colour keep the one-colour vertices.
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "platform/gfx/mesh.h"
#include "platform/skeletal/atlas_page.h"
#include "platform/skeletal/clip_polygon.h"

namespace narravel::platform::skeletal {

class SkeletalMeshBuilder {
public:
    // Used for pages without a material (and when no page is given).
    std::shared_ptr<Material> fallbackMaterial;
    // Overrides the pages' own premultiplied-alpha flag when set (-1: the page's, 0: straight, 1: premultiplied).
    int premultipliedAlpha = -1;

    void Begin();
    // positions and uvs have one entry per vertex; triangles index them (entries past the vertices are dropped).
    void Add(std::span<const Vector2> positions, std::span<const Vector2> uvs, std::span<const uint32_t> triangles,
             Color color, const AtlasPage* page, BlendMode blend);
    // The same with the dark colour of two-colour tint (its alpha is not used).
    void Add(std::span<const Vector2> positions, std::span<const Vector2> uvs, std::span<const uint32_t> triangles,
             Color color, Color dark, const AtlasPage* page, BlendMode blend);
    void StartClip(std::span<const Vector2> polygon);
    void EndClip() { clip_.Clear(); }
    bool clipping() const { return !clip_.empty(); }
    // Writes the mesh (positions at z = 0) and the material of each sub-mesh.
    void Finish(Mesh& mesh, std::vector<std::shared_ptr<Material>>& materials);

    size_t vertexCount() const { return positions_.size(); }

    // The keyword of the materials that draw the dark colour.
    static constexpr const char* kTwoColorKeyword = "TWO_COLOR_TINT";

private:
    struct Cached {
        std::shared_ptr<Material> base, material;
        BlendState blend;
        std::shared_ptr<Material> twoColor; // made on first use
    };
    struct Run {
        std::shared_ptr<Material> material;
        Cached* cached = nullptr; // its entry in cache_ (null without a material)
        std::vector<uint32_t> indices;
    };

    Cached* MaterialFor(const AtlasPage* page, BlendMode blend, bool premultiplied);
    void AddTinted(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                   std::span<const uint32_t> triangles, Color color, const Color* dark, const AtlasPage* page,
                   BlendMode blend);
    void AddClipped(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                    std::span<const uint32_t> triangles, Color32 color, Color32 dark);
    void PushVertex(Vector2 position, Vector2 uv, Color32 color, Color32 dark);

    std::vector<Vector3> positions_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<Color32> darks_; // filled only once a dark colour was added this frame
    bool twoColor_ = false;
    std::vector<Run> runs_;
    ClipPolygon clip_;
    bool clipWarned_ = false;
    // Copies of page materials per blend state, refreshed from their page material every frame so a tint
    // set on the page material shows. An entry whose page material nobody else holds is dropped.
    std::map<std::tuple<const Material*, BlendMode, bool>, Cached> cache_;
};

} // namespace narravel::platform::skeletal
