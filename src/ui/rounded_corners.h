#pragma once
// RoundedCorners: draws the UI image on its entity with rounded corners through the shader
// "UI/RoundedCorners/Texture" (or the one set in `_shader`), and keeps the shader's "_Width", "_Height"
// and "_Radius" in step with the image's rectangle. Properties are written only when the shader, the radius
// or the whole-unit size changes. Without an image it does nothing; when the shader is missing the image
// keeps its own look and the next frame tries again.
#include <memory>

#include "platform/core/behaviour.h"
#include "platform/gfx/material.h"
#include "platform/gfx/shader.h"

namespace narravel::platform {
class RectTransform;
}

namespace narravel::player::ui {

class RoundedCorners : public platform::Behaviour {
public:
    static constexpr const char* kShaderName = "UI/RoundedCorners/Texture";

    explicit RoundedCorners(float radius = 0, std::shared_ptr<platform::Shader> shader = nullptr)
        : _radius(radius), _shader(std::move(shader)) {}
    RoundedCorners(const RoundedCorners& other);
    std::unique_ptr<platform::Component> Clone() const override { return CloneByCopy(*this); }

    float _radius = 0;
    std::shared_ptr<platform::Shader> _shader;

    void Apply();
    const std::shared_ptr<platform::Material>& material() const { return material_; }

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<platform::Material> material_;
    platform::RectTransform* rect_ = nullptr;
    bool rectLooked_ = false;
    int widthId_ = 0, heightId_ = 0, radiusId_ = 0;
    std::shared_ptr<platform::Shader> lastShader_;
    float lastRadius_ = 0;
    int lastWidth_ = 0, lastHeight_ = 0;
};

} // namespace narravel::player::ui
