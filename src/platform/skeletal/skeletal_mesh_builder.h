#pragma once
// Builds the one mesh a skeleton draws per frame: attachments' triangles appended in draw order, one
// sub-mesh per run of the same page and blend mode, each with a material that is the page's material
// with that blend state. A clipping polygon (convex) clips the triangles added while it is active.
#include <map>
#include <memory>
#include <span>
#include <tuple>
#include <vector>

#include "platform/gfx/mesh.h"
#include "platform/skeletal/atlas_page.h"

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
    void StartClip(std::span<const Vector2> polygon);
    void EndClip() { clip_.clear(); }
    bool clipping() const { return !clip_.empty(); }
    // Writes the mesh (positions at z = 0) and the material of each sub-mesh.
    void Finish(Mesh& mesh, std::vector<std::shared_ptr<Material>>& materials);

    size_t vertexCount() const { return positions_.size(); }

private:
    std::shared_ptr<Material> MaterialFor(const AtlasPage* page, BlendMode blend, bool premultiplied);
    void AddClipped(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                    std::span<const uint32_t> triangles, Color32 color);

    struct Run {
        std::shared_ptr<Material> material;
        std::vector<uint32_t> indices;
    };
    std::vector<Vector3> positions_;
    std::vector<Vector2> uvs_;
    std::vector<Color32> colors_;
    std::vector<Run> runs_;
    std::vector<Vector2> clip_;
    struct Cached {
        std::shared_ptr<Material> base, material;
        BlendState blend;
    };
    // Copies of page materials per blend state, refreshed from their page material every frame so a tint
    // set on the page material shows. An entry whose page material nobody else holds is dropped.
    std::map<std::tuple<const Material*, BlendMode, bool>, Cached> cache_;
};

} // namespace narravel::platform::skeletal
