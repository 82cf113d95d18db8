/*
 * Turns the live particles into quads and uploads them to a single mesh. Init has to run first,
 * since it creates the mesh and the draw component; until then UpdateParticles and SetColor return
 * at once. Each update scales, rotates and moves the sprite corners into arrays kept between
 * frames, and the component is enabled only while there are particles to draw.
 */
#include "particles/mesh_update_renderer.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::player::particles {

using namespace platform;

void MeshUpdateRenderer::Init(std::shared_ptr<Texture> atlasTexture) {
    drawComponent_ = GetEntity().AddComponent<MeshRenderer>();
    if (auto material = particle_material::Make(kShaderName, std::move(atlasTexture)))
        drawComponent_->SetSharedMaterials({material});
    mesh_ = std::make_shared<Mesh>();
    GetEntity().AddComponent<MeshFilter>()->mesh = mesh_;
    drawComponent_->mesh = mesh_;
    drawComponent_->SetEnabled(false);
}

void MeshUpdateRenderer::UpdateParticles(const ParticleList& particles) {
    if (!drawComponent_) return;
    size_t n = particles.size();
    if (n < 1) {
        drawComponent_->SetEnabled(false);
        return;
    }
    // Quad k uses vertices 4k to 4k + 3, so the indices depend on k alone and are written only
    // when the arrays grow. Quad 1 gets 4, 5, 6, 6, 7, 4.
    if (vertices_.size() < 4 * n) {
        vertices_.resize(4 * n);
        uvs_.resize(4 * n);
        colors_.resize(4 * n);
        indices_.resize(6 * n);
        for (size_t k = 0; k < n; ++k) {
            uint32_t v = uint32_t(4 * k);
            uint32_t* i = &indices_[6 * k];
            i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v + 2, i[4] = v + 3, i[5] = v;
        }
    }
    for (size_t k = 0; k < n; ++k) {
        const Particle& p = particles[k];
        float s = std::sin(p.rotation), c = std::cos(p.rotation);
        const auto& corners = p.sprite->GetCorners();
        const auto& frameUVs = p.sprite->GetUVs(p.age);
        float weight = p.BlendWeight();
        Color32 color = ToColor32(p.color);
        for (size_t j = 0; j < 4; ++j) {
            // Corners are scaled before they are rotated, so a stretched sprite turns without
            // shearing.
            float dx = corners[j].x * p.scale.x, dy = corners[j].y * p.scale.y;
            vertices_[4 * k + j] = {p.position.x + c * dx - s * dy, p.position.y + s * dx + c * dy, weight};
            uvs_[4 * k + j] = frameUVs[j];
            colors_[4 * k + j] = color;
        }
    }
    mesh_->SetVertices(vertices_);
    mesh_->SetUVs(uvs_);
    mesh_->SetColors(colors_);
    // The vertex arrays go up whole and still hold old quads past n after the count drops. Cutting
    // the indices to 6 * n keeps those quads from being drawn.
    mesh_->SetTriangles(std::vector<uint32_t>(indices_.begin(), indices_.begin() + std::ptrdiff_t(6 * n)));
    mesh_->SetBounds({{0, 0, 0}, {5000, 5000, 5000}}); // never culled
    drawComponent_->SetEnabled(true);
}

void MeshUpdateRenderer::SetActive(bool active) { GetEntity().SetActive(active); }

void MeshUpdateRenderer::SetColor(Color tint, float saturation) {
    if (!drawComponent_) return;
    for (const auto& material : drawComponent_->sharedMaterials())
        if (material) particle_material::ApplyColor(*material, tint, saturation, saturationKeywordEnabled_);
}

void MeshUpdateRenderer::Destroy() { GetWorld().Destroy(&GetEntity()); }

} // namespace narravel::player::particles
