#include "platform/skeletal/skeletal_mesh_builder.h"

#include <algorithm>
#include <cmath>

namespace narravel::platform::skeletal {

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
    runs_.clear();
    clip_.clear();
    // A page material that only this cache still holds belongs to an atlas that is gone (a replaced skin):
    // it can never be drawn again, so its copy goes too instead of piling up with every skin change.
    std::erase_if(cache_, [](const auto& entry) { return entry.second.base.use_count() == 1; });
    for (auto& [key, c] : cache_) {
        auto texture = c.material->mainTexture();
        *c.material = *c.base;
        if (!c.base->FindValue(Material::MainTexId())) c.material->SetMainTexture(texture);
        c.material->SetBlend(c.blend);
    }
}

std::shared_ptr<Material> SkeletalMeshBuilder::MaterialFor(const AtlasPage* page, BlendMode blend, bool pma) {
    const std::shared_ptr<Material>& base = page && page->material ? page->material : fallbackMaterial;
    if (!base) return nullptr;
    auto key = std::make_tuple(base.get(), blend, pma);
    auto it = cache_.find(key);
    // The cache keeps the base alive, so its address cannot be reused by another material.
    if (it != cache_.end()) return it->second.material;
    auto m = std::make_shared<Material>(*base);
    if (page && page->texture && !page->material) m->SetMainTexture(page->texture);
    m->SetBlend(BlendStateFor(blend, pma));
    cache_[key] = {base, m, BlendStateFor(blend, pma)};
    return m;
}

void SkeletalMeshBuilder::Add(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                              std::span<const uint32_t> triangles, Color color, const AtlasPage* page,
                              BlendMode blend) {
    if (positions.empty() || triangles.empty() || uvs.size() < positions.size()) return;
    bool pma = premultipliedAlpha >= 0 ? premultipliedAlpha == 1 : page && page->premultipliedAlpha;
    if (pma) color = {color.r * color.a, color.g * color.a, color.b * color.a, color.a};
    auto material = MaterialFor(page, blend, pma);
    if (runs_.empty() || runs_.back().material != material) runs_.push_back({material, {}});
    Color32 c = ToColor32(color);
    if (clipping()) {
        AddClipped(positions, uvs, triangles, c);
        return;
    }
    const uint32_t base = uint32_t(positions_.size());
    for (size_t i = 0; i < positions.size(); ++i) {
        positions_.push_back({positions[i].x, positions[i].y, 0});
        uvs_.push_back(uvs[i]);
        colors_.push_back(c);
    }
    auto& indices = runs_.back().indices;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        if (triangles[t] >= positions.size() || triangles[t + 1] >= positions.size() ||
            triangles[t + 2] >= positions.size())
            continue;
        indices.insert(indices.end(), {base + triangles[t], base + triangles[t + 1], base + triangles[t + 2]});
    }
}

void SkeletalMeshBuilder::StartClip(std::span<const Vector2> polygon) {
    clip_.assign(polygon.begin(), polygon.end());
    if (clip_.size() < 3) {
        clip_.clear();
        return;
    }
    // Counter-clockwise, so "inside" is to the left of every edge.
    float area = 0;
    for (size_t i = 0; i < clip_.size(); ++i) {
        const Vector2 &p = clip_[i], &q = clip_[(i + 1) % clip_.size()];
        area += p.x * q.y - q.x * p.y;
    }
    if (area < 0) std::reverse(clip_.begin(), clip_.end());
}

void SkeletalMeshBuilder::AddClipped(std::span<const Vector2> positions, std::span<const Vector2> uvs,
                                     std::span<const uint32_t> triangles, Color32 color) {
    struct V {
        Vector2 p, uv;
    };
    std::vector<V> poly, next;
    auto& indices = runs_.back().indices;
    for (size_t t = 0; t + 2 < triangles.size(); t += 3) {
        if (triangles[t] >= positions.size() || triangles[t + 1] >= positions.size() ||
            triangles[t + 2] >= positions.size())
            continue;
        poly.clear();
        for (size_t k = 0; k < 3; ++k)
            poly.push_back({positions[triangles[t + k]], uvs[triangles[t + k]]});
        for (size_t e = 0; e < clip_.size() && !poly.empty(); ++e) {
            Vector2 a = clip_[e], b = clip_[(e + 1) % clip_.size()];
            auto side = [&](Vector2 p) { return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x); };
            next.clear();
            for (size_t i = 0; i < poly.size(); ++i) {
                const V& cur = poly[i];
                const V& nxt = poly[(i + 1) % poly.size()];
                float sc = side(cur.p), sn = side(nxt.p);
                if (sc >= 0) next.push_back(cur);
                if ((sc >= 0) != (sn >= 0)) {
                    float f = sc / (sc - sn);
                    next.push_back({cur.p + (nxt.p - cur.p) * f, cur.uv + (nxt.uv - cur.uv) * f});
                }
            }
            poly.swap(next);
        }
        if (poly.size() < 3) continue;
        const uint32_t base = uint32_t(positions_.size());
        for (const V& v : poly) {
            positions_.push_back({v.p.x, v.p.y, 0});
            uvs_.push_back(v.uv);
            colors_.push_back(color);
        }
        for (uint32_t i = 1; i + 1 < poly.size(); ++i)
            indices.insert(indices.end(), {base, base + i, base + i + 1});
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
    mesh.SetSubMeshCount(std::max(1, int(runs_.size())));
    materials.clear();
    for (size_t i = 0; i < runs_.size(); ++i) {
        mesh.SetTriangles(std::move(runs_[i].indices), int(i));
        materials.push_back(runs_[i].material);
    }
    if (runs_.empty()) mesh.SetTriangles({}, 0);
    mesh.RecalculateBounds();
}

} // namespace narravel::platform::skeletal
