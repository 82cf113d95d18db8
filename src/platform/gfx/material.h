#pragma once
// Material: a shader plus the values of its named properties, its enabled keywords and its blend state.
//
// Properties are stored by id (Shader::PropertyToID); a property the material has not set falls back to
// the shader's declared default, then to zero (white for textures). The blend state is the material's
// own when SetBlend was called, otherwise the shader's #blend line with its [property] factors read from
// the material (so "_SrcBlend"/"_DstBlend"/"_BlendOp" integers drive it). Copying a material copies
// everything; the copy is independent.
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"
#include "platform/gfx/blend_state.h"
#include "platform/gfx/shader.h"
#include "platform/gfx/texture.h"

namespace narravel::platform {

class Material {
public:
    using Value = std::variant<float, int, Color, Vector4, Matrix4x4, std::shared_ptr<Texture>, std::vector<Vector4>>;

    explicit Material(std::shared_ptr<Shader> shader);
    Material(const Material&) = default;
    Material& operator=(const Material&) = default;

    const std::shared_ptr<Shader>& shader() const { return shader_; }
    void SetShader(std::shared_ptr<Shader> shader) { shader_ = std::move(shader); }

    void SetFloat(int id, float v) { values_[id] = v; }
    void SetInt(int id, int v) { values_[id] = v; }
    void SetColor(int id, Color v) { values_[id] = v; }
    void SetVector(int id, Vector4 v) { values_[id] = v; }
    void SetMatrix(int id, const Matrix4x4& v) { values_[id] = v; }
    void SetTexture(int id, std::shared_ptr<Texture> t) { values_[id] = std::move(t); }
    // A `uniform vec4 name[N]` array: the first min(N, size) entries are set, the rest keep their values.
    // Writing an array of the same size again reuses the stored one (no allocation).
    void SetVectorArray(int id, std::span<const Vector4> values);
    const std::vector<Vector4>* GetVectorArray(int id) const;
    void SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
    void SetInt(std::string_view n, int v) { SetInt(Shader::PropertyToID(n), v); }
    void SetColor(std::string_view n, Color v) { SetColor(Shader::PropertyToID(n), v); }
    void SetVector(std::string_view n, Vector4 v) { SetVector(Shader::PropertyToID(n), v); }
    void SetMatrix(std::string_view n, const Matrix4x4& v) { SetMatrix(Shader::PropertyToID(n), v); }
    void SetTexture(std::string_view n, std::shared_ptr<Texture> t) {
        SetTexture(Shader::PropertyToID(n), std::move(t));
    }

    // Reads fall back to the shader default; floats and ints convert into each other (saturating).
    float GetFloat(int id) const;
    int GetInt(int id) const;
    Color GetColor(int id) const;
    Vector4 GetVector(int id) const;
    std::shared_ptr<Texture> GetTexture(int id) const;
    float GetFloat(std::string_view n) const { return GetFloat(Shader::PropertyToID(n)); }
    int GetInt(std::string_view n) const { return GetInt(Shader::PropertyToID(n)); }
    Color GetColor(std::string_view n) const { return GetColor(Shader::PropertyToID(n)); }
    std::shared_ptr<Texture> GetTexture(std::string_view n) const { return GetTexture(Shader::PropertyToID(n)); }
    const Value* FindValue(int id) const;

    // Whether the shader declares or uses the property.
    bool HasProperty(std::string_view name) const { return shader_ && shader_->HasProperty(name); }
    std::vector<std::string> GetTexturePropertyNames() const;

    // "_Color" and "_MainTex".
    Color color() const { return GetColor(ColorId()); }
    void SetColor(Color c) { SetColor(ColorId(), c); }
    std::shared_ptr<Texture> mainTexture() const { return GetTexture(MainTexId()); }
    void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture(MainTexId(), std::move(t)); }
    static int ColorId();
    static int MainTexId();

    void EnableKeyword(std::string_view k) { keywords_.emplace(k); }
    void DisableKeyword(std::string_view k) { keywords_.erase(std::string(k)); }
    bool IsKeywordEnabled(std::string_view k) const { return keywords_.count(std::string(k)) > 0; }
    const std::set<std::string>& keywords() const { return keywords_; }

    void SetBlend(const BlendState& b) { blendOverride_ = b; }
    void ClearBlend() { blendOverride_.reset(); }
    BlendState ResolvedBlend() const;

    // The material's own queue when set (>= 0), otherwise the shader's.
    int renderQueue() const;
    void SetRenderQueue(int queue) { renderQueue_ = queue; }

private:
    std::shared_ptr<Shader> shader_;
    std::map<int, Value> values_;
    std::set<std::string> keywords_;
    std::optional<BlendState> blendOverride_;
    int renderQueue_ = -1;
};

} // namespace narravel::platform
