#pragma once
// SceneTransitionOverlay: one full-screen quad (-1..1 in x and y; its shaders draw it over the whole
// screen, whatever camera sees it) with its own material, driven by the scene transitions module.
//
// Every setter except SetVisible, HasToTexture and SetShader first runs EnsureSetup, which builds the quad
// and renderer once, creates the material once and re-points it at the current shader. Texture setters
// never leave a slot empty: null binds the built-in black texture, so a released capture is never shown.
// Short property names get "_" in front (SetTexture also "Tex" behind): SetVector("Color") is "_Color".
#include <memory>
#include <string>

#include "platform/core/behaviour.h"
#include "platform/gfx/material.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/shader.h"

namespace narravel::player {

class SceneTransitionOverlay : public platform::Behaviour {
public:
    SceneTransitionOverlay();
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    std::shared_ptr<platform::Shader> _shader; // set up in the scene, or by SetShader
    // Otherwise the shader EnsureSetup finds the first time a transition needs it: each linked program holds
    // memory in the driver, and most stories use few of the transitions or none.
    std::string _shaderName;

    void EnsureSetup();
    void SetShader(std::shared_ptr<platform::Shader> shader, const std::string& progressProperty);
    // k clamped to [0, 1].
    void SetProgress(float k);
    void SetVisible(bool visible);
    bool HasToTexture() const { return hasToTexture_; }
    // Also sets "ratio" to width / height (kept as it was for null).
    void SetMainTexture(const std::shared_ptr<platform::RenderTexture>& texture);
    void SetToTexture(const std::shared_ptr<platform::RenderTexture>& texture);
    void SetFloat(const std::string& name, float value);
    void SetVector(const std::string& name, float x, float y, float z, float w);
    void SetTexture(const std::string& name, std::shared_ptr<platform::Texture> texture);

    const std::shared_ptr<platform::Material>& material() const { return material_; }
    int progressPropertyId() const { return progressPropertyId_; }
    bool IsVisible();

protected:
    void Awake() override;

private:
    int progressPropertyId_;
    platform::MeshRenderer* meshRenderer_ = nullptr;
    std::shared_ptr<platform::Material> material_;
    bool hasToTexture_ = true;
};

} // namespace narravel::player
