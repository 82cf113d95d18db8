#pragma once
// ParticleRenderer: what draws an effect system's live particles. Every renderer is a component of the
// system's "particles" entity and draws in that entity's local space, on its layer, under its pose.
// - ShaderUniformRenderer: static quad meshes, particles written into shader uniform arrays, one draw per
//   170 particles; the effect shows in exactly the frames in which UpdateParticles is called.
// - MeshUpdateRenderer: one quad mesh rebuilt every frame; it keeps showing its last content.
// - DebugPointRenderer: one coloured point per particle, without sprite, rotation or scale.
#include <memory>
#include <string_view>

#include "particles/particle.h"
#include "platform/core/math.h"
#include "platform/gfx/material.h"
#include "platform/gfx/texture.h"

namespace narravel::player::particles {

class ParticleRenderer {
public:
    virtual ~ParticleRenderer() = default;
    virtual void UpdateParticles(const ParticleList& particles) = 0;
    virtual void SetActive(bool active) = 0;
    virtual void SetColor(platform::Color tint, float saturation) = 0;
    virtual void Destroy() = 0;
};

enum class ParticleRendererKind { ShaderUniform, MeshUpdate, DebugPoint };

// Shared by the renderers' materials.
namespace particle_material {

// A material of the named shader with the atlas as its main texture and the page size the shaders turn
// page pixels into texture coordinates by. Null (logged) when the shader is missing.
std::shared_ptr<platform::Material> Make(std::string_view shaderName, std::shared_ptr<platform::Texture> atlas);
// Main colour and "_Saturation"; the "SATURATION" keyword goes on once saturation differs from 1 by more
// than 0.001 and is never switched off (keywordEnabled remembers it).
void ApplyColor(platform::Material& material, platform::Color tint, float saturation, bool& keywordEnabled);

} // namespace particle_material

} // namespace narravel::player::particles
