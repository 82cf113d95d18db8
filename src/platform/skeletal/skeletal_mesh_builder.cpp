/*
 * Gathers the textured triangle pieces of a skeleton into one mesh per frame, with a submesh and a
 * material for each run of neighbouring pieces that share a material. The order is Begin, then any
 * number of Add calls with clipping switched on by StartClip, then Finish. Add calls append to
 * shared vertex arrays and to the last run, going through AddClipped while a clip outline is
 * active. Material copies live in a cache that outlasts the frame; runs point into it, so it must
 * not lose entries between the first Add and Finish.
 */
#include "platform/skeletal/skeletal_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/log.h"

namespace narravel::platform::skeletal {

// Picks the blend factors for a mode. Only additive and normal depend on premultiplied: with plain
// colours the source must still be scaled by its alpha, with premultiplied ones that is already
// done. Multiply and screen use the same factors for both; screen over 0.5 with 0.5 gives 0.5 +
// 0.5 * 0.5 = 0.75.
BlendState BlendStateFor(BlendMode mode, bool premultiplied) {
    switch (mode) {
    case BlendMode::Additive:
        return premultiplied ? BlendState::Factors(BlendFactor::One, BlendFactor::One)
                             : BlendState::Factors(BlendFactor::SrcAlpha, BlendFactor::One);
    case BlendMode::Multiply:
        return BlendState::Factors(BlendFactor::DstColor, BlendFactor::OneMinusSrcAlpha);
    case BlendMode::Screen:
        return BlendState::Factors(BlendFactor::One, BlendFactor::OneMinusSrcColor);
    case BlendMode::Normal:
        break;
    }
    return premultiplied ? BlendState::Premultiplied() : BlendState::Alpha();
}

void SkeletalMeshBuilder::Begin() {
    positions_.clear();
    uvs_.clear();
    colors_.clear();
    darks_.clear();
    twoColor_ = false;
    // Cleared before the cache is pruned below, because runs hold raw pointers to cache entries.
    runs_.clear();
    clip_.Clear();
    // A page material that only this cache still holds belongs to an atlas that is gone (a replaced skin):
    // it can never be drawn again, so its copy goes too instead of piling up with every skin change.
    std::erase_if(cache_, [](const auto& entry) { return entry.second.base.use_count() == 1; });
    // Copies the base over each cached material again, so changes made to the base since the last
    // frame show up. Assigning into the existing object keeps the pointers handed out by Finish
    // valid and up to date.
    for (auto& [key, c] : cache_) {
        // Read before the assignment overwrites it, and put back only if the base has no main
        // texture of its own.
        auto texture = c.material->mainTexture();
        *c.material = *c.base;
        if (!c.base->FindValue(Material::MainTexId())) c.material->SetMainTexture(texture);
        // The assignment also replaced the blend state and, below, the two-colour keyword, so both
        // are set again.
        c.material->SetBlend(c.blend);
        if (c.twoColor) {
            *c.twoColor = *c.material;
            c.twoColor->EnableKeyword(kTwoColorKeyword);
        }
    }
}

SkeletalMeshBuilder::Cached* SkeletalMeshBuilder::MaterialFor(const AtlasPage* page, BlendMode blend, bool pma) {
    // A page's own material takes precedence over the fallback. With neither the result is null,
    // and the piece is still recorded in a run without a material.
    const std::shared_ptr<Material>& base = page && page->material ? page->material : fallbackMaterial;
    if (!base) return nullptr;
    auto key = std::make_tuple(base.get(), blend, pma);
    auto it = cache_.find(key);
    // The cache keeps the base alive, so its address cannot be reused by another material.
    if (it != cache_.end()) return &it->second;
    auto m = std::make_shared<Material>(*base);
    if (page && page->texture && !page->material) m->SetMainTexture(page->texture);
    m->SetBlend(BlendStateFor(blend, pma));
    // The two-colour variant starts out null; Finish creates it the first time it is needed.
    return &(cache_[key] = {base, m, BlendStateFor(blend, pma), nullptr});
}

// Both overloads lead to AddTinted; a null dark pointer marks a piece without a dark colour.
void SkeletalMeshBuilder::Add(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                              std::span<const uint32_t> triangles, Color color, const AtlasPage* page,
                              BlendMode blend) {
    AddTinted(positions, uvs, triangles, color, nullptr, page, blend);
}

void SkeletalMeshBuilder::Add(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                              std::span<const uint32_t> triangles, Color color, Color dark, const AtlasPage* page,
                              BlendMode blend) {
    AddTinted(positions, uvs, triangles, color, &dark, page, blend);
}

void SkeletalMeshBuilder::AddTinted(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                                    std::span<const uint32_t> triangles, Color color, const Color* dark,
                                    const AtlasPage* page, BlendMode blend) {
    // Nothing is recorded for a piece without vertices or triangles, or with fewer uvs than
    // positions, so the loops below can index uvs by position.
    if (positions.empty() || triangles.empty() || uvs.size() < positions.size()) return;
    // A negative setting follows the page, 1 forces premultiplied and other values force plain.
    // Without a page, following it means plain.
    bool pma = premultipliedAlpha >= 0 ? premultipliedAlpha == 1 : page && page->premultipliedAlpha;
    // The dark colour's alpha tells the shader how the page stores its colours; premultiplied, the dark
    // colour fades with the light colour's alpha like the light colour does.
    Color32 d{0, 0, 0, 0};
    if (dark) {
        d = pma ? ToColor32({dark->r * color.a, dark->g * color.a, dark->b * color.a, 1})
                : ToColor32({dark->r, dark->g, dark->b, 0});
        // The first tinted piece of a frame fills in zero entries for the vertices already there,
        // and from then on PushVertex adds one for every vertex. That keeps darks_ as long as
        // positions_, whichever piece brings the first dark colour.
        if (!twoColor_) darks_.assign(positions_.size(), Color32{0, 0, 0, 0});
        twoColor_ = true;
    }
    if (pma) color = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    Cached* cached = MaterialFor(page, blend, pma);
    std::shared_ptr<Material> material = cached ? cached->material : nullptr;
    // Only the last run is compared, because joining an earlier one would change the draw order.
    // Materials A, B, A therefore give three runs.
    if (runs_.empty() || runs_.back().material != material) runs_.push_back({material, cached, {}});
    Color32 c = ToColor32(color);
    if (clipping()) {
        AddClipped(positions, uvs, triangles, c, d);
        return;
    }
    // Triangle indices count from the piece's own first vertex and are shifted into the shared
    // arrays: with 8 vertices present, triangle 0, 1, 2 becomes 8, 9, 10.
    const uint32_t base = uint32_t(positions_.size());
    for (size_t i = 0; i < positions.size(); ++i)
        PushVertex(positions[i], uvs[i], c, d);
    auto& indices = runs_.back().indices;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        // A triangle pointing past the piece's vertices is dropped alone, as it would otherwise
        // reach into another piece; the rest are still drawn.
        if (triangles[t] >= positions.size() || triangles[t + 1] >= positions.size() ||
            triangles[t + 2] >= positions.size())
            continue;
        indices.insert(indices.end(), {base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]});
    }
}

void SkeletalMeshBuilder::PushVertex(Vector2 position, Vector2 uv, Color32 color, Color32 dark) {
    positions_.push_back({position.x, position.y, 0});
    uvs_.push_back(uv);
    colors_.push_back(color);
    if (twoColor_) darks_.push_back(dark);
}

void SkeletalMeshBuilder::StartClip(std::span<const Vector2> polygon) {
    // Set runs first on every call, so the outline is replaced even after the warning has been
    // given. Outlines with fewer than 3 corners are passed over silently.
    if (clip_.Set(polygon) || polygon.size() < 3 || clipWarned_) return;
    clipWarned_ = true; // once per skeleton: the same outline comes back every frame
    Log::Warning("Skeleton clipping outline of " + std::to_string(polygon.size()) +
                 " corners cannot be used (not a number, or too many corners); its slots are drawn unclipped");
}

// Each triangle is clipped against every convex piece of the clip polygon (one half-plane per edge, the
// inside to the left); the pieces do not overlap, so the parts drawn are the triangle within the polygon.
void SkeletalMeshBuilder::AddClipped(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                                     std::span<const uint32_t> triangles, Color32 color, Color32 dark) {
    struct V {
        Vector2 p, uv;
    };
    std::vector<V> poly, next;
    auto& indices = runs_.back().indices;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        if (triangles[t] >= positions.size() || triangles[t + 1] >= positions.size() ||
            triangles[t + 2] >= positions.size())
            continue;
        for (const std::vector<Vector2>& piece : clip_.pieces()) {
            // Every piece starts again from the full triangle, since the previous piece has
            // already cut poly down.
            poly.clear();
            for (size_t k = 0; k < 3; ++k)
                poly.push_back({positions[triangles[t + k]], uvs[triangles[t + k]]});
            for (size_t e = 0; e < piece.size() && !poly.empty(); ++e) {
                Vector2 a = piece[e], b = piece[(e + 1) % piece.size()];
                // Positive to the left of the edge a to b, zero on it. For the edge (0,0) to
                // (1,0), the point (0,1) gives 1 and counts as inside.
                auto side = [&](Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
                next.clear();
                for (size_t i = 0; i < poly.size(); ++i) {
                    const V& cur = poly[i];
                    const V& nxt = poly[(i + 1) % poly.size()];
                    float sc = side(cur.p), sn = side(nxt.p);
                    // Corners inside or on the edge are kept, and each crossing adds a point.
                    // Output goes to next because cur and nxt still refer into poly.
                    if (sc >= 0) next.push_back(cur);
                    if ((sc >= 0) != (sn >= 0)) {
                        // The two sides differ in sign here, so the divisor cannot be zero. With
                        // sc = 3 and sn = -1, f is 0.75; the same fraction moves the uv, so the
                        // texture stays in place along the cut.
                        float f = sc / (sc - sn);
                        next.push_back({cur.p + (nxt.p - cur.p) * f, cur.uv + (nxt.uv - cur.uv) * f});
                    }
                }
                poly.swap(next);
            }
            // Fewer than three corners enclose no area. Skipping here also avoids adding vertices
            // that no triangle would use.
            if (poly.size() < 3) continue;
            const uint32_t base = uint32_t(positions_.size());
            for (const V& v : poly)
                PushVertex(v.p, v.uv, color, dark);
            // Cutting a triangle by half-planes leaves a convex shape, so a fan from its first
            // corner covers it: 5 corners give 0-1-2, 0-2-3 and 0-3-4.
            for (uint32_t i = 1; i + 1 < poly.size(); ++i)
                indices.insert(indices.end(), {base, base + i, base + i + 1});
        }
    }
}

void SkeletalMeshBuilder::Finish(Mesh& mesh, std::vector<std::shared_ptr<Material>>& materials) {
    // Runs that ended up empty (fully clipped) are dropped.
    runs_.erase(std::remove_if(runs_.begin(), runs_.end(), [](const Run& r) { return r.indices.empty(); }),
                runs_.end());
    mesh.Clear();
    mesh.SetVertices(positions_);
    mesh.SetUVs(uvs_);
    mesh.SetColors(colors_);
    if (twoColor_) mesh.SetColors2(darks_);
    // At least one submesh is set up even with nothing to draw; the empty triangle list further
    // down fills it, and materials stays empty.
    mesh.SetSubMeshCount(std::max(1, int(runs_.size())));
    materials.clear();
    for (size_t i = 0; i < runs_.size(); ++i) {
        mesh.SetTriangles(std::move(runs_[i].indices), int(i));
        Cached* c = runs_[i].cached;
        // One tinted piece switches the whole frame, so runs without a dark colour also use the
        // two-colour variant, with zero dark entries. The variant stays in the cache and Begin
        // refreshes it from then on.
        if (twoColor_ && c && !c->twoColor) {
            c->twoColor = std::make_shared<Material>(*c->material);
            c->twoColor->EnableKeyword(kTwoColorKeyword);
        }
        // One entry per run, in the same order as the submeshes; a run without a cached material
        // adds a null.
        materials.push_back(twoColor_ && c ? c->twoColor : runs_[i].material);
    }
    if (runs_.empty()) mesh.SetTriangles({}, 0);
    runs_.clear(); // their cache pointers must not outlive this frame (a copied builder shares nothing)
    mesh.RecalculateBounds();
}

} // namespace narravel::platform::skeletal
