#pragma once
// MeshUpdateRenderer: draws the particles as one quad mesh rebuilt on the CPU every frame (4 vertices and
// 6 indices per particle; the arrays grow to the largest count seen and never shrink). Vertex z carries
// the blend weight; texture coordinates are page pixels. The mesh keeps showing its last content until
// an empty update, SetActive(false) or Destroy. Indices are 32-bit, so no particle count wraps them.
#include <memory>
#include <vector>

#include "particles/particle_renderer.h"
#include "platform/core/behaviour.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"

namespace narravel::player::particles {

class MeshUpdateRenderer : public platform::Behaviour, public ParticleRenderer {
public:
    static constexpr const char* kShaderName = "Player/Particles MeshUpdate";

    void Init(std::shared_ptr<platform::Texture> atlasTexture);
    void UpdateParticles(const ParticleList& particles) override;
    void SetActive(bool active) override;
    void SetColor(platform::Color tint, float saturation) override;
    void Destroy() override;

    platform::Mesh* mesh() const { return mesh_.get(); }
    platform::MeshRenderer* drawComponent() const { return drawComponent_; }
    size_t capacity() const { return vertices_.size() / 4; }
    bool saturationKeywordEnabled() const { return saturationKeywordEnabled_; }

private:
    std::shared_ptr<platform::Mesh> mesh_;
    platform::MeshRenderer* drawComponent_ = nullptr;
    std::vector<platform::Vector3> vertices_;
    std::vector<platform::Vector2> uvs_;
    std::vector<platform::Color32> colors_;
    std::vector<uint32_t> indices_;
    bool saturationKeywordEnabled_ = false;
};

} // namespace narravel::player::particles
