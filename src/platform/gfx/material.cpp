/*
 * Resolves what a material supplies to a draw. The number and colour getters look in the
 * material's own map first, convert the stored type where they can, then take the shader's
 * declared default and last a constant. Blend state and render queue work alike, the material's
 * own setting going before the shader's. A null shader is accepted and just skips the middle step.
 */
#include "platform/gfx/material.h"

#include <cmath>

namespace narravel::platform {
namespace {

// Converting an out-of-range float to int is undefined, so both ends clamp and NaN gives 0. The
// literal 2147483647.0f rounds up to 2147483648, hence the >=. In between it truncates towards
// zero: -2.9 gives -2.
int SaturatingInt(float v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0f) return 2147483647;
    if (v <= -2147483648.0f) return -2147483647 - 1;
    return int(v);
}

template <typename E> E EnumFromInt(int v, E fallback, int maxValue) {
    return v >= 0 && v <= maxValue ? E(v) : fallback;
}

} // namespace

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {}

int Material::ColorId() {
    static const int id = Shader::PropertyToID("_Color");
    return id;
}
int Material::MainTexId() {
    static const int id = Shader::PropertyToID("_MainTex");
    return id;
}

// Points into the map node, so setting other ids later does not move it.
const Material::Value* Material::FindValue(int id) const {
    auto it = values_.find(id);
    return it == values_.end() ? nullptr : &it->second;
}

// A stored value of another type, such as a colour, is passed over as if unset.
float Material::GetFloat(int id) const {
    if (auto v = FindValue(id)) {
        if (auto f = std::get_if<float>(v)) return *f;
        if (auto i = std::get_if<int>(v)) return float(*i);
    }
    if (shader_)
        if (auto p = shader_->FindProperty(id)) return p->defaultValue.x;
    return 0;
}

int Material::GetInt(int id) const {
    if (auto v = FindValue(id)) {
        if (auto i = std::get_if<int>(v)) return *i;
        if (auto f = std::get_if<float>(v)) return SaturatingInt(*f);
    }
    if (shader_)
        if (auto p = shader_->FindProperty(id)) return SaturatingInt(p->defaultValue.x);
    return 0;
}

Color Material::GetColor(int id) const {
    if (auto v = FindValue(id)) {
        if (auto c = std::get_if<Color>(v)) return *c;
        if (auto q = std::get_if<Vector4>(v)) return {q->x, q->y, q->z, q->w};
    }
    if (shader_)
        if (auto p = shader_->FindProperty(id))
            return {p->defaultValue.x, p->defaultValue.y, p->defaultValue.z, p->defaultValue.w};
    // Only "_Color" ends at white, so a shader that does not declare it is not tinted to nothing;
    // other ids give transparent black.
    return id == ColorId() ? Color::White() : Color{0, 0, 0, 0};
}

Vector4 Material::GetVector(int id) const {
    Color c = GetColor(id);
    return {c.r, c.g, c.b, c.a};
}

// Null when unset or of another type; the shader is not asked.
std::shared_ptr<Texture> Material::GetTexture(int id) const {
    if (auto v = FindValue(id))
        if (auto t = std::get_if<std::shared_ptr<Texture>>(v)) return *t;
    return nullptr;
}

std::vector<std::string> Material::GetTexturePropertyNames() const {
    return shader_ ? shader_->TexturePropertyNames() : std::vector<std::string>{};
}

BlendState Material::ResolvedBlend() const {
    if (blendOverride_) return *blendOverride_;
    if (!shader_) return BlendState::Off();
    const ShaderBlend& b = shader_->blend();
    if (!b.enabled) return BlendState::Off();
    // A negative property id means a fixed factor. Otherwise GetInt reads it, so a float 5.0
    // counts as 5, and a number outside 0 to 10 falls back to s.value.
    auto factor = [&](const BlendFactorSource& s) {
        return s.propertyId < 0 ? s.value : EnumFromInt(GetInt(s.propertyId), s.value, 10);
    };
    auto op = [&](const BlendOpSource& s) {
        return s.propertyId < 0 ? s.value : EnumFromInt(GetInt(s.propertyId), s.value, 4);
    };
    return {true, factor(b.src), factor(b.dst), factor(b.srcAlpha), factor(b.dstAlpha), op(b.op), op(b.opAlpha)};
}

int Material::renderQueue() const {
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : RenderQueue::Geometry;
}

// The values must not point into the array already stored under this id, since assign overwrites
// it in place.
void Material::SetVectorArray(int id, std::span<const Vector4> values) {
    auto it = values_.find(id);
    if (it != values_.end())
        if (auto* stored = std::get_if<std::vector<Vector4>>(&it->second)) {
            stored->assign(values.begin(), values.end());
            return;
        }
    values_[id] = std::vector<Vector4>(values.begin(), values.end());
}

const std::vector<Vector4>* Material::GetVectorArray(int id) const {
    const Value* v = FindValue(id);
    return v ? std::get_if<std::vector<Vector4>>(v) : nullptr;
}

} // namespace narravel::platform
