/*
 * Keeps a quad, a renderer and a material ready on its entity and passes transition values to the
 * material. Setup is lazy and repeatable: setters that touch the material go through EnsureSetup
 * first, so they may be called in any order and before Awake. The current shader decides whether a
 * second picture is wanted, which callers read through HasToTexture.
 */
#include "scene/scene_transition_overlay.h"

#include <algorithm>

#include "platform/core/entity.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/texture.h"

namespace narravel::player {

namespace {

std::shared_ptr<platform::Mesh> FullScreenQuad() {
    auto mesh = std::make_shared<platform::Mesh>();
    mesh->SetVertices({{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {1, 1, 0}});
    mesh->SetUVs({{0, 0}, {1, 0}, {0, 1}, {1, 1}});
    // Both triangles run clockwise as seen with y up, and they share the edge between corners 1
    // and 2.
    mesh->SetTriangles({0, 2, 1, 2, 3, 1});
    return mesh;
}

} // namespace

SceneTransitionOverlay::SceneTransitionOverlay() : progressPropertyId_(platform::Shader::PropertyToID("_k")) {}

void SceneTransitionOverlay::Awake() {
    progressPropertyId_ = platform::Shader::PropertyToID("_k");
    if (_shader) EnsureSetup();
}

void SceneTransitionOverlay::EnsureSetup() {
    // Without a render device the lookup is skipped, and a lookup that finds nothing is repeated
    // on the next call, because _shader is still null.
    if (!_shader && !_shaderName.empty() && platform::RenderDevice::Current())
        _shader = platform::Shader::Find(_shaderName);
    if (!meshRenderer_) {
        platform::Entity& entity = GetEntity();
        auto* filter = entity.GetComponent<platform::MeshFilter>();
        if (!filter) filter = entity.AddComponent<platform::MeshFilter>();
        filter->mesh = FullScreenQuad();
        meshRenderer_ = entity.AddComponent<platform::MeshRenderer>();
    }
    if (!material_) {
        material_ = std::make_shared<platform::Material>(_shader);
        meshRenderer_->SetSharedMaterial(material_);
    } else {
        // Carries a shader that was found or set after the material was made over to that
        // material.
        material_->SetShader(_shader);
    }
    const auto names = material_->GetTexturePropertyNames();
    // Worked out again on every call, since the answer belongs to the current shader and SetShader
    // may have just replaced it.
    hasToTexture_ = std::find(names.begin(), names.end(), "_ToTexture") != names.end();
}

void SceneTransitionOverlay::SetShader(std::shared_ptr<platform::Shader> shader, const std::string& progressProperty) {
    // Stored even when the shader is unchanged, so SetProgress writes to the property named last.
    progressPropertyId_ = platform::Shader::PropertyToID(progressProperty);
    if (shader != _shader) {
        _shader = std::move(shader);
        EnsureSetup();
    }
}

void SceneTransitionOverlay::SetProgress(float k) {
    EnsureSetup();
    material_->SetFloat(progressPropertyId_, k < 0 ? 0.0f : std::min(k, 1.0f));
}

void SceneTransitionOverlay::SetVisible(bool visible) { GetEntity().SetActive(visible); }

bool SceneTransitionOverlay::IsVisible() { return GetEntity().ActiveSelf(); }

void SceneTransitionOverlay::SetMainTexture(const std::shared_ptr<platform::RenderTexture>& texture) {
    EnsureSetup();
    if (!texture) {
        material_->SetTexture("_MainTex", platform::Texture::Black());
        return;
    }
    material_->SetTexture("_MainTex", texture);
    EnsureSetup();
    // The cast avoids integer division: 1920 x 1080 gives 1.78 instead of 1.
    material_->SetFloat("ratio", static_cast<float>(texture->width()) / static_cast<float>(texture->height()));
}

void SceneTransitionOverlay::SetToTexture(const std::shared_ptr<platform::RenderTexture>& texture) {
    EnsureSetup();
    material_->SetTexture("_ToTexture",
                          texture ? std::shared_ptr<platform::Texture>(texture) : platform::Texture::Black());
}

void SceneTransitionOverlay::SetFloat(const std::string& name, float value) {
    EnsureSetup();
    material_->SetFloat("_" + name, value);
}

void SceneTransitionOverlay::SetVector(const std::string& name, float x, float y, float z, float w) {
    EnsureSetup();
    material_->SetVector("_" + name, platform::Vector4{x, y, z, w});
}

void SceneTransitionOverlay::SetTexture(const std::string& name, std::shared_ptr<platform::Texture> texture) {
    EnsureSetup();
    material_->SetTexture("_" + name + "Tex", texture ? std::move(texture) : platform::Texture::Black());
}

} // namespace narravel::player
