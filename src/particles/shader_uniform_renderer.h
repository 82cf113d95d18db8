#pragma once
// ShaderUniformRenderer: the renderer every effect system uses. Two static meshes of 170 quads are built
// once; each frame every particle is written as three four-float values into uniform arrays, and each
// batch of up to 170 particles is one draw. Full batch b lies 0.001 * b nearer the camera than the first,
// the partial batch after the full ones. The draws hold for the frame in which UpdateParticles ran only.
//
// Each batch of a frame draws with its own material copy, so every draw sees its own uniform values
// (the arrays are not shared between the draws of one frame).
#include <array>
#include <memory>
#include <vector>

#include "particles/particle_renderer.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"

namespace narravel::player::particles {

class ShaderUniformRenderer : public platform::Renderer, public ParticleRenderer {
public:
    static constexpr const char* kShaderName = "Player/Particles ShaderUniform";
    static constexpr int kBatchSize = 170;

    struct UniformBuffers {
        std::array<platform::Vector4, kBatchSize> bufferA{}, bufferB{}, bufferC{};
        // Puts the arrays into the material under "_BufferA", "_BufferB", "_BufferC".
        void Apply(platform::Material& material) const;
    };

    void Init(std::shared_ptr<platform::Texture> atlasTexture);
    void UpdateParticles(const ParticleList& particles) override;
    void SetActive(bool active) override;
    void SetColor(platform::Color tint, float saturation) override;
    void Destroy() override;

    platform::Bounds WorldBounds() const override;
    void CollectDrawItems(std::vector<platform::DrawItem>& out) override;

    // The packed colour: clamped r, g, b bytes (rounded half to even) as R + 256 G + 65536 B.
    static float PackColor(platform::Color color);
    // One particle's three entries.
    static void WriteParticle(const Particle& particle, platform::Vector4& a, platform::Vector4& b,
                              platform::Vector4& c);

    // The draws prepared by the last UpdateParticles (tests).
    struct Batch {
        platform::Mesh* mesh;
        int quads;
        float z;
    };
    const std::vector<Batch>& batches() const { return batches_; }
    const platform::Material* material() const { return material_.get(); }
    bool saturationKeywordEnabled() const { return saturationKeywordEnabled_; }

private:
    std::shared_ptr<platform::Material> material_;
    std::unique_ptr<platform::Mesh> batchMesh_, tailMesh_;
    int tailQuads_ = -1;
    UniformBuffers buffers_;
    std::vector<std::shared_ptr<platform::Material>> batchMaterials_;
    std::vector<Batch> batches_;
    int64_t preparedFrame_ = -1;
    bool saturationKeywordEnabled_ = false;
};

} // namespace narravel::player::particles
