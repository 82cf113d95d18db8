/*
 * Turns sprites and textures into quads in the rectangle's local units. A sprite stores its area
 * in texture pixels; Populate divides that by the texture size to get uvs, then emits a nine-part
 * grid, or a single quad that may first be fitted to the sprite's aspect and then cut by the fill
 * amount. The quads carry positions, uvs and colour, while the texture itself is supplied through
 * mainTexture.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"
#include "platform/ui/rect_transform.h"

namespace narravel::platform {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                       Vector4 border) {
    if (!texture) return nullptr;
    float w = float(texture->width()), h = float(texture->height());
    Rect r = rect;
    // The finite test comes first because NaN makes every later comparison false and would pass as
    // valid. The 0.001 leeway admits rectangles that overshoot the texture by a rounding error.
    if (!(std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height)) || r.x < 0 ||
        r.y < 0 || r.width < 0 || r.height < 0 || r.xMax() > w + 0.001f || r.yMax() > h + 0.001f) {
        Log::Warning("Sprite::Create: the rectangle lies outside the texture; using the whole texture");
        r = {0, 0, w, h};
    }
    auto s = std::make_shared<Sprite>();
    s->texture = std::move(texture);
    s->rect = r;
    s->pivot = pivot;
    // Zero, negative and non-finite values become 1, so the stored scale can be used as a divisor.
    s->pixelsPerUnit = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1;
    s->border = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture) {
    if (!texture) return nullptr;
    // Read the size before the call, which moves the pointer away.
    Rect r{0, 0, float(texture->width()), float(texture->height())};
    return Create(std::move(texture), r, {0.5f, 0.5f}, 1);
}

std::shared_ptr<Texture> Image::mainTexture() const {
    return sprite_ && sprite_->texture ? sprite_->texture : Texture::White();
}

float Image::preferredWidth() const { return sprite_ ? sprite_->rect.width : 0; }
float Image::preferredHeight() const { return sprite_ ? sprite_->rect.height : 0; }

void Image::Populate(UIMeshBuilder& b) {
    Rect r = rectTransform().rect();
    Vector2 uv0{0, 0}, uv1{1, 1};
    float tw = 1, th = 1;
    if (sprite_ && sprite_->texture) {
        tw = float(sprite_->texture->width());
        th = float(sprite_->texture->height());
        uv0 = {sprite_->rect.x / tw, sprite_->rect.y / th};
        uv1 = {sprite_->rect.xMax() / tw, sprite_->rect.yMax() / th};
    }
    if (type == Type::Sliced && sprite_ && sprite_->texture) {
        const Vector4& bd = sprite_->border; // pixels, drawn at one canvas unit per pixel
        // Cut lines of the grid: with x 0, width 100, left border 10 and right border 20 they are
        // 0, 10, 80, 100.
        float xs[4] = {r.x, r.x + bd.x, r.xMax() - bd.z, r.xMax()};
        float ys[4] = {r.y, r.y + bd.y, r.yMax() - bd.w, r.yMax()};
        // A rectangle smaller than the borders shrinks them proportionally.
        if (xs[1] > xs[2]) xs[1] = xs[2] = r.x + r.width * (bd.x / std::max(1e-6f, bd.x + bd.z));
        // Both inner lines meet at one point: height 15 with bottom 10 and top 20 puts them at 15
        // * 10/30 = 5, leaving no middle row. The 1e-6 floor guards the division.
        if (ys[1] > ys[2]) ys[1] = ys[2] = r.y + r.height * (bd.y / std::max(1e-6f, bd.y + bd.w));
        // The uv cuts keep the full border even when the drawn border shrank, so corners are
        // squeezed rather than cropped.
        float us[4] = {uv0.x, uv0.x + bd.x / tw, uv1.x - bd.z / tw, uv1.x};
        float vs[4] = {uv0.y, uv0.y + bd.y / th, uv1.y - bd.w / th, uv1.y};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                // Drops empty cells, such as the edge columns when a border is 0.
                if (xs[x + 1] <= xs[x] || ys[y + 1] <= ys[y]) continue;
                b.AddQuad({{xs[x], ys[y]}, {xs[x + 1], ys[y + 1]}, {us[x], vs[y]}, {us[x + 1], vs[y + 1]}, color_});
            }
        return;
    }
    if (preserveAspect && sprite_ && sprite_->rect.width > 0 && sprite_->rect.height > 0 && r.width > 0 &&
        r.height > 0) {
        float aspect = sprite_->rect.width / sprite_->rect.height;
        // A rectangle wider than the sprite loses width, otherwise height, and the pivot shares
        // out the spare room. A 200x100 sprite in a 300x100 rectangle gets w = 200 and, with pivot
        // 0.5, moves right by 50.
        if (r.width / r.height > aspect) {
            float w = r.height * aspect;
            r.x += (r.width - w) * rectTransform().pivot().x;
            r.width = w;
        } else {
            float h = r.width / aspect;
            r.y += (r.height - h) * rectTransform().pivot().y;
            r.height = h;
        }
    }
    Vector2 p0{r.x, r.y}, p1{r.xMax(), r.yMax()};
    if (type == Type::Filled) {
        float f = Clamp01(fillAmount);
        if (f <= 0) return;
        if (fillMethod == FillMethod::Horizontal) {
            // Position and uv shrink by the same fraction, so the picture is cut off at the fill
            // edge instead of being squashed.
            p1.x = p0.x + (p1.x - p0.x) * f;
            uv1.x = uv0.x + (uv1.x - uv0.x) * f;
        } else {
            p1.y = p0.y + (p1.y - p0.y) * f;
            uv1.y = uv0.y + (uv1.y - uv0.y) * f;
        }
    }
    b.AddQuad({p0, p1, uv0, uv1, color_});
}

void RawImage::Populate(UIMeshBuilder& b) {
    Rect r = rectTransform().rect();
    b.AddQuad({{r.x, r.y}, {r.xMax(), r.yMax()}, {uvRect.x, uvRect.y}, {uvRect.xMax(), uvRect.yMax()}, color_});
}

} // namespace narravel::platform
