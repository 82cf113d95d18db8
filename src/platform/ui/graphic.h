#pragma once
// Graphic: the base of every drawn UI widget (Image, RawImage, Label). A graphic describes itself as
// axis-aligned textured quads in its RectTransform's local units; the canvas above it transforms, tints
// (canvas-group alpha), clips (RectMask2D) and batches them, and draws them in hierarchy order (a parent
// before its children, children in order). A graphic with `raycastTarget` is hit by pointer raycasts
// inside its rectangle (see event_system.h).
#include <memory>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/gfx/material.h"
#include "platform/gfx/texture.h"

namespace narravel::platform {

class Canvas;
class RectTransform;

struct UIQuad {
    Vector2 min, max;     // local corners: bottom-left, top-right
    Vector2 uvMin, uvMax; // uvs at those corners
    Color color = Color::White();
};

// Collects a graphic's quads for its canvas (see Canvas).
class UIMeshBuilder {
public:
    virtual ~UIMeshBuilder() = default;
    // Texture of the quads that follow (null: the material's own).
    virtual void SetTexture(std::shared_ptr<Texture> texture) = 0;
    virtual void AddQuad(const UIQuad& quad) = 0;
};

class Graphic : public Behaviour {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    float alpha() const { return color_.a; }
    void SetAlpha(float a) { color_.a = a; }

    bool raycastTarget = true;
    // Multiplies the colour when drawn; selectables set it for their pressed / disabled looks.
    Color tint = Color::White();

    // Material override; null draws with the graphic's default material.
    const std::shared_ptr<Material>& material() const { return material_; }
    void SetMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }
    std::shared_ptr<Material> materialForRendering() const { return material_ ? material_ : DefaultMaterial(); }
    virtual std::shared_ptr<Material> DefaultMaterial() const;
    // The texture the graphic shows (white when none).
    virtual std::shared_ptr<Texture> mainTexture() const { return Texture::White(); }

    RectTransform& rectTransform() const;
    // The outermost canvas above (or on) this entity; null outside any canvas.
    Canvas* canvas() const;

    virtual void Populate(UIMeshBuilder& builder) = 0;
    // Whether a point in local units hits the graphic (its rectangle by default).
    virtual bool RaycastLocal(Vector2 local) const;

    // The shared default UI material ("UI/Default": texture x vertex colour, alpha blended).
    static std::shared_ptr<Material> DefaultUIMaterial();

protected:
    Graphic() = default;
    Graphic(const Graphic&) = default;
    void Awake() override;

    Color color_ = Color::White();
    std::shared_ptr<Material> material_;
};

} // namespace narravel::platform
