#pragma once
// Image and RawImage: textured rectangles.
// - Sprite: a part of a texture (rect in texture pixels from the bottom-left), its pivot, pixels per unit
//   and 9-slice border (left, bottom, right, top in pixels). Sprite::Create checks the rect against the
//   texture and clamps it.
// - Image draws a sprite (white without one) tinted by its colour: Simple stretches it over the rectangle
//   (or fits it inside, centred, when `preserveAspect`); Sliced keeps the border at its pixel size and
//   stretches the middle; Filled shows `fillAmount` of it from the left or the bottom.
// - RawImage draws a whole texture (or `uvRect` of it); its default texture is white.
#include <memory>

#include "platform/gfx/texture.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout.h"

namespace narravel::platform {

struct Sprite {
    std::shared_ptr<Texture> texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;
    Vector4 border; // left, bottom, right, top
    // Null when the texture is null.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot = {0.5f, 0.5f},
                                          float pixelsPerUnit = 100, Vector4 border = {});
    // The whole texture, centre pivot, one pixel per unit.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture);
};

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type : uint8_t { Simple, Sliced, Filled };
    enum class FillMethod : uint8_t { Horizontal, Vertical };
    Image() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite_ = std::move(s); }
    Type type = Type::Simple;
    bool preserveAspect = false;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1;

    std::shared_ptr<Texture> mainTexture() const override;
    void Populate(UIMeshBuilder& builder) override;

    // Preferred size: the sprite's size in pixels (one canvas unit per pixel).
    float preferredWidth() const override;
    float preferredHeight() const override;

private:
    std::shared_ptr<Sprite> sprite_;
};

class RawImage : public Graphic {
public:
    RawImage() = default;
    std::unique_ptr<Component> Clone() const override { return CloneByCopy(*this); }

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void SetTexture(std::shared_ptr<Texture> t) { texture_ = std::move(t); }
    Rect uvRect{0, 0, 1, 1};

    std::shared_ptr<Texture> mainTexture() const override { return texture_ ? texture_ : Texture::White(); }
    void Populate(UIMeshBuilder& builder) override;

private:
    std::shared_ptr<Texture> texture_;
};

} // namespace narravel::platform
