/*
 * Builds the particle materials and keeps their colour state: Make sets one up, and ApplyColor
 * later changes tint and saturation on it.
 */
#include "particles/particle_renderer.h"

#include <cmath>

#include "platform/core/log.h"
#include "platform/gfx/shader.h"

namespace narravel::player::particles::particle_material {

std::shared_ptr<platform::Material> Make(std::string_view shaderName, std::shared_ptr<platform::Texture> atlas) {
    auto shader = platform::Shader::Find(shaderName);
    if (!shader) {
        platform::Log::Error("Unable to find shader \"" + std::string(shaderName) + "\" for particles");
        return nullptr;
    }
    auto material = std::make_shared<platform::Material>(shader);
    // A missing or empty atlas counts as 1 by 1, which keeps the reciprocals finite. A 512 by 256
    // page gives {512, 256, 1/512, 1/256}.
    float w = atlas && atlas->width() > 0 ? float(atlas->width()) : 1.0f;
    float h = atlas && atlas->height() > 0 ? float(atlas->height()) : 1.0f;
    material->SetVector("_PageSize", {w, h, 1 / w, 1 / h});
    // Moved last, after the size has been read from it.
    if (atlas) material->SetMainTexture(std::move(atlas));
    return material;
}

void ApplyColor(platform::Material& material, platform::Color tint, float saturation, bool& keywordEnabled) {
    material.SetColor(tint);
    material.SetFloat("_Saturation", saturation);
    if (std::fabs(saturation - 1) > 0.001f && !keywordEnabled) {
        material.EnableKeyword("SATURATION");
        keywordEnabled = true;
    }
}

} // namespace narravel::player::particles::particle_material
