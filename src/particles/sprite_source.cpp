/*
 * Precomputes quad geometry and page coordinates for each atlas frame, and picks an animation's
 * frame from a particle's age.
 */
#include "particles/sprite_source.h"

#include <cmath>

namespace narravel::player::particles {

SpriteFrame::SpriteFrame(const AtlasData::Frame& frame, float anchorX, float anchorY) {
    float w = frame.spriteSourceSize.w, h = frame.spriteSourceSize.h;
    // A pivot of 0.5 leaves the anchor as it is: a width of 100 with anchor 0.5 gives ox = 50 and
    // corners from -50 to 50.
    float ox = w * (anchorX + frame.pivot.x - 0.5f), oy = h * (anchorY + frame.pivot.y - 0.5f);
    corners = {{{-ox, h - oy}, {w - ox, h - oy}, {w - ox, -oy}, {-ox, -oy}}};
    float fx = frame.frame.x, fy = frame.frame.y, fw = frame.frame.w, fh = frame.frame.h;
    if (frame.rotated)
        uvs = {{{fx + fw, fy + fh}, {fx + fw, fy}, {fx, fy}, {fx, fy + fh}}};
    else
        uvs = {{{fx, fy + fh}, {fx + fw, fy + fh}, {fx + fw, fy}, {fx, fy}}};
    rect = {w / 2, h / 2, w / 2 - ox, h / 2 - oy};
    uvRect = {fw, fh, fx, fy};
    rotated = frame.rotated;
}

// A frame time of zero or less gives rate 0, which holds the first frame.
SpriteFrameAnimation::SpriteFrameAnimation(const std::vector<const AtlasData::Frame*>& atlasFrames, float anchorX,
                                           float anchorY, float frameTime, bool loops)
    : frameRate(frameTime > 0 ? 1 / frameTime : 0), loop(loops) {
    frames.reserve(atlasFrames.size());
    for (const AtlasData::Frame* f : atlasFrames)
        frames.emplace_back(*f, anchorX, anchorY);
}

size_t SpriteFrameAnimation::FrameIndex(float age) const {
    size_t count = frames.size();
    float f = std::trunc(frameRate * age);
    // Negative, NaN and huge ages are clamped before the integer conversion.
    if (!(f >= 0)) return 0;
    if (f < float(count)) return size_t(f);
    if (!loop || !std::isfinite(f)) return count - 1;
    // At 10 frames per second and age 0.95, f is 9: four looping frames show index 1, non-looping
    // ones index 3.
    return size_t(std::fmod(double(f), double(count)));
}

} // namespace narravel::player::particles
