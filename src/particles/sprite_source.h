#pragma once
// Sprite sources: what a particle shows. A SpriteFrame is one atlas frame; a SpriteFrameAnimation plays a
// run of frames at one pace. Quad geometry is in the effect's space (page pixels); page points are pixels
// of the page picture with the origin at its top-left corner. Everything is computed at construction, so
// the renderers' per-frame calls only read stored values.
#include <array>
#include <vector>

#include "particles/bundle_data.h"
#include "platform/core/math.h"

namespace narravel::player::particles {

class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    // The quad's corners as offsets from the particle's position.
    virtual const std::array<platform::Vector2, 4>& GetCorners() const = 0;
    // The page points the corners show at that age.
    virtual const std::array<platform::Vector2, 4>& GetUVs(float age) const = 0;
    // Half width, half height, centre x and y relative to the particle's position.
    virtual const platform::Vector4& GetRect() const = 0;
    // Width, height, x and y of the page rectangle shown at that age; `rotated` tells whether that frame
    // lies turned a quarter turn in the page.
    virtual const platform::Vector4& GetUVRect(float age, bool& rotated) const = 0;
};

class SpriteFrame final : public SpriteSource {
public:
    SpriteFrame(const AtlasData::Frame& frame, float anchorX, float anchorY);

    const std::array<platform::Vector2, 4>& GetCorners() const override { return corners; }
    const std::array<platform::Vector2, 4>& GetUVs(float) const override { return uvs; }
    const platform::Vector4& GetRect() const override { return rect; }
    const platform::Vector4& GetUVRect(float, bool& isRotated) const override {
        isRotated = rotated;
        return uvRect;
    }

    std::array<platform::Vector2, 4> corners;
    std::array<platform::Vector2, 4> uvs;
    platform::Vector4 rect;
    platform::Vector4 uvRect;
    bool rotated = false;
};

class SpriteFrameAnimation final : public SpriteSource {
public:
    // frames must not be empty.
    SpriteFrameAnimation(const std::vector<const AtlasData::Frame*>& atlasFrames, float anchorX, float anchorY,
                         float frameTime, bool loops);

    const std::array<platform::Vector2, 4>& GetCorners() const override { return frames.front().corners; }
    const std::array<platform::Vector2, 4>& GetUVs(float age) const override { return frames[FrameIndex(age)].uvs; }
    const platform::Vector4& GetRect() const override { return frames.front().rect; }
    const platform::Vector4& GetUVRect(float age, bool& rotated) const override {
        return frames[FrameIndex(age)].GetUVRect(age, rotated);
    }
    size_t FrameIndex(float age) const;

    std::vector<SpriteFrame> frames;
    float frameRate = 0;
    bool loop = false;
};

} // namespace narravel::player::particles
