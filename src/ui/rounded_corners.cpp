/*
 * Gives the image a material of its own and feeds the rectangle's size and the radius to its
 * shader. `Awake` fetches the property ids first, since `Apply` writes through them. From then on
 * `Update` decides whether `Apply` has to run again, and remembers the values it acted on. The
 * rectangle is looked up until one is found and then kept.
 */
#include "ui/rounded_corners.h"

#include <cmath>
#include <limits>

#include "platform/core/entity.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"

namespace narravel::player::ui {
namespace {

// The whole part of a size, saturated (a NaN counts as 0).
int WholePart(float v) {
    // Converting a NaN or an out-of-range float to int is undefined behaviour, so these cases are
    // settled before the cast. 99.9 gives 99, -3.7 gives -3 and 1e20 gives the largest int.
    if (std::isnan(v)) return 0;
    double t = std::trunc(double(v));
    if (t >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (t <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(t);
}

} // namespace

// Only the settings are copied; the clone starts without a material and builds its own instead of
// sharing one.
RoundedCorners::RoundedCorners(const RoundedCorners& o) : Behaviour(o), _radius(o._radius), _shader(o._shader) {}

void RoundedCorners::Awake() {
    widthId_ = platform::Shader::PropertyToID("_Width");
    heightId_ = platform::Shader::PropertyToID("_Height");
    radiusId_ = platform::Shader::PropertyToID("_Radius");
    Apply();
}

void RoundedCorners::Apply() {
    if (!material_) {
        if (auto* image = GetComponent<platform::Image>()) {
            if (!_shader) _shader = platform::Shader::Find(kShaderName);
            if (!_shader) return;
            material_ = std::make_shared<platform::Material>(_shader);
            auto texture =
                image->sprite() && image->sprite()->texture ? image->sprite()->texture : platform::Texture::White();
            material_->SetMainTexture(texture);
            image->SetMaterial(material_);
        }
    }
    if (!rectLooked_) {
        rect_ = GetComponent<platform::RectTransform>();
        rectLooked_ = rect_ != nullptr;
    }
    if (material_ && rect_) {
        platform::Rect r = rect_->rect();
        material_->SetFloat(radiusId_, _radius);
        material_->SetFloat(widthId_, r.width);
        material_->SetFloat(heightId_, r.height);
    }
}

void RoundedCorners::Update() {
    int width = 0, height = 0;
    bool sizeChanged = false;
    if (!rectLooked_) {
        rect_ = GetComponent<platform::RectTransform>();
        rectLooked_ = rect_ != nullptr;
    }
    if (rect_) {
        platform::Rect r = rect_->rect();
        width = WholePart(r.width);
        height = WholePart(r.height);
        sizeChanged = (rect_->hasChanged && width != lastWidth_) || height != lastHeight_;
    }
    if (_shader == lastShader_ && _radius == lastRadius_ && !sizeChanged) return;
    // A material belongs to the shader it was made with; dropping it makes `Apply` build a new
    // one.
    if (_shader != lastShader_) material_.reset();
    Apply();
    // Read after `Apply`, which may itself fill in `_shader`; an earlier reading would look like a
    // shader change in the next frame and rebuild the material.
    lastShader_ = _shader;
    lastRadius_ = _radius;
    lastWidth_ = width;
    lastHeight_ = height;
}

} // namespace narravel::player::ui
