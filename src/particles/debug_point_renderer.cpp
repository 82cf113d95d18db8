/*
 * Draws the particles as one mesh of coloured squares. Init has to run first: it creates the
 * renderer and the mesh that the filter and the renderer share. Each update then rewrites the
 * corners and colours, uploads them and shows the renderer, or hides it when there are no
 * particles.
 */
#include "particles/debug_point_renderer.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace narravel::player::particles {

using namespace platform;

void DebugPointRenderer::Init() {
    drawComponent_ = GetEntity().AddComponent<MeshRenderer>();
    if (auto material = particle_material::Make(kShaderName, nullptr)) drawComponent_->SetSharedMaterials({material});
    mesh_ = std::make_shared<Mesh>();
    GetEntity().AddComponent<MeshFilter>()->mesh = mesh_;
    drawComponent_->mesh = mesh_;
    drawComponent_->SetEnabled(false);
}

void DebugPointRenderer::UpdateParticles(const ParticleList& particles) {
    // Null until Init has run, so earlier updates do nothing.
    if (!drawComponent_) return;
    size_t n = particles.size();
    if (n < 1) {
        drawComponent_->SetEnabled(false);
        return;
    }
    // All arrays grow together because they share the slot numbering. The index pattern depends on
    // the slot alone, so it is written on growth and not on each update.
    if (positions_.size() < n) {
        positions_.resize(n);
        colors_.resize(n);
        vertices_.resize(4 * n);
        vertexColors_.resize(4 * n);
        indices_.resize(6 * n);
        for (size_t k = 0; k < n; ++k) {
            uint32_t v = uint32_t(4 * k);
            uint32_t* i = &indices_[6 * k];
            // Two triangles per square, sharing a diagonal: slot 1 has v = 4 and gives 4, 5, 6 and
            // 6, 7, 4.
            i[0] = v, i[1] = v + 1, i[2] = v + 2, i[3] = v + 2, i[4] = v + 3, i[5] = v;
        }
    }
    constexpr float h = kPointSize / 2;
    for (size_t k = 0; k < n; ++k) {
        const Particle& p = particles[k];
        positions_[k] = {p.position.x, p.position.y, 0};
        colors_[k] = ToColor32(p.color);
        float x = p.position.x, y = p.position.y;
        vertices_[4 * k] = {x - h, y + h, 0};
        vertices_[4 * k + 1] = {x + h, y + h, 0};
        vertices_[4 * k + 2] = {x + h, y - h, 0};
        vertices_[4 * k + 3] = {x - h, y - h, 0};
        for (size_t j = 0; j < 4; ++j)
            vertexColors_[4 * k + j] = colors_[k];
    }
    mesh_->SetVertices(vertices_);
    mesh_->SetColors(vertexColors_);
    // The arrays may hold slots from a larger earlier update, so the index list is cut to the live
    // count: 4 particles out of 10 slots draw 24 indices.
    mesh_->SetTriangles(std::vector<uint32_t>(indices_.begin(), indices_.begin() + std::ptrdiff_t(6 * n)));
    mesh_->RecalculateBounds();
    drawComponent_->SetEnabled(true);
}

void DebugPointRenderer::SetActive(bool active) { GetEntity().SetActive(active); }

void DebugPointRenderer::Destroy() { GetWorld().Destroy(&GetEntity()); }

} // namespace narravel::player::particles
