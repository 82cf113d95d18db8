#pragma once
// DebugPointRenderer: draws each particle as one coloured point at its position (no sprite, texture,
// rotation or scale), to show where an effect's particles are. A point is a small square of kPointSize
// effect units around the position; the arrays grow to the largest count seen and never shrink.
#include <memory>
#include <vector>

#include "particles/particle_renderer.h"
#include "platform/core/behaviour.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"

namespace narravel::player::particles {

class DebugPointRenderer : public platform::Behaviour, public ParticleRenderer {
public:
    static constexpr const char* kShaderName = "Player/Particles Debug";
    static constexpr float kPointSize = 3;

    void Init();
    void UpdateParticles(const ParticleList& particles) override;
    void SetActive(bool active) override;
    void SetColor(platform::Color, float) override {} // points keep the particles' own colours
    void Destroy() override;

    platform::Mesh* mesh() const { return mesh_.get(); }
    platform::MeshRenderer* drawComponent() const { return drawComponent_; }
    size_t capacity() const { return positions_.size(); }

private:
    std::shared_ptr<platform::Mesh> mesh_;
    platform::MeshRenderer* drawComponent_ = nullptr;
    std::vector<platform::Vector3> positions_; // one per particle slot
    std::vector<platform::Color32> colors_;
    std::vector<platform::Vector3> vertices_; // the squares drawn for the points
    std::vector<platform::Color32> vertexColors_;
    std::vector<uint32_t> indices_;
};

} // namespace narravel::player::particles
