/*
 * Computes four small pictures pixel by pixel and hands them out as shared textures. GetModalArt
 * looks in the slot of the requested picture; on a miss Make picks a shading function and Draw
 * samples it into a new texture. The slots hold weak pointers, so a picture lives only while some
 * caller keeps it and is drawn again when asked for later. They have no lock, so calls must not
 * overlap across threads.
 */
#include "ui/modals/modal_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace narravel::player::ui {
namespace {

using platform::Color32;
constexpr int kSize = 128;

// A picture from a coverage function over [-1, 1]^2 (y up), sampled 4x4 per pixel for soft edges.
std::shared_ptr<platform::Texture> Draw(const std::function<bool(float, float, Color32&)>& shade) {
    std::vector<Color32> px(size_t(kSize * kSize), Color32{0, 0, 0, 0});
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            int hits = 0;
            float r = 0, g = 0, b = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx) {
                    // Samples sit at the centres of a 4x4 grid: the first, x = 0 and sx = 0, gives
                    // 0.125 / 128 * 2 - 1 = -0.998, and the last gives 0.998.
                    float u = (float(x) + (float(sx) + 0.5f) / 4) / kSize * 2 - 1;
                    float v = (float(y) + (float(sy) + 0.5f) / 4) / kSize * 2 - 1;
                    Color32 c{};
                    if (!shade(u, v, c)) continue;
                    ++hits;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                }
            if (hits == 0) continue;
            // Colour is averaged over the hits alone, so edges do not darken towards the
            // transparent black; coverage goes into alpha, where 8 hits of 16 give 127.
            px[size_t(y * kSize + x)] = {uint8_t(r / float(hits)), uint8_t(g / float(hits)), uint8_t(b / float(hits)),
                                         uint8_t(255 * hits / 16)};
        }
    return platform::Texture::FromPixels32(kSize, kSize, px);
}

bool InStar(float u, float v, float outer) {
    float angle = std::atan2(u, v); // 0 at the top
    float radius = std::sqrt(u * u + v * v);
    constexpr float kPi = 3.14159265f;
    // The added full turn keeps the fmod argument positive, as atan2 also returns negative angles.
    float sector = std::fmod(angle + 2 * kPi, 2 * kPi / 5) / (2 * kPi / 5); // 0..1 inside one point
    float t = std::abs(sector - 0.5f) * 2;                                  // 1 at a point, 0 between
    float inner = outer * 0.45f;
    // The edge runs from 0.45 of outer between points to outer at a tip. Squaring t makes the
    // points slimmer: with outer 0.95 and t = 0.5 the edge is at 0.558, not 0.689.
    return radius < inner + (outer - inner) * t * t;
}

std::shared_ptr<platform::Texture> Make(ModalArt art) {
    switch (art) {
    case ModalArt::Ruby:
        return Draw([](float u, float v, Color32& c) {
            // A cut gem: a crown over a pointed base, facets in three shades.
            bool crown = v > 0.25f && v < 0.6f && std::abs(u) < 0.85f - (v - 0.25f) * 0.8f;
            // At v = 0.25 the half-width is 0.85, the same as the crown's, so the two parts meet
            // without a step; it shrinks to 0 at v = -0.85.
            bool base = v <= 0.25f && v > -0.85f && std::abs(u) < (v + 0.85f) / 1.1f * 0.85f;
            if (!crown && !base) return false;
            bool facet = crown ? std::abs(u) < 0.3f : std::abs(u) < (v + 0.85f) * 0.3f;
            c = crown ? (facet ? Color32{255, 120, 140, 255} : Color32{230, 60, 90, 255})
                      : (facet ? Color32{210, 30, 70, 255} : Color32{170, 20, 55, 255});
            return true;
        });
    case ModalArt::Ticket:
        return Draw([](float u, float v, Color32& c) {
            bool body = std::abs(u) < 0.9f && std::abs(v) < 0.5f;
            bool notch = (u + 0.9f) * (u + 0.9f) + v * v < 0.04f || (u - 0.9f) * (u - 0.9f) + v * v < 0.04f;
            if (!body || notch) return false;
            // Inside the body v + 1 stays positive, so the cast rounds down and gives dashes 0.1
            // high with equal gaps.
            bool stripe = std::abs(u - 0.35f) < 0.03f && int((v + 1) * 10) % 2 == 0;
            c = stripe ? Color32{200, 140, 20, 255} : Color32{250, 200, 60, 255};
            return true;
        });
    case ModalArt::Star:
    case ModalArt::StarOff:
        return Draw([art](float u, float v, Color32& c) {
            if (!InStar(u, v + 0.05f, 0.95f)) return false;
            bool lit = art == ModalArt::Star;
            bool inner = InStar(u, v + 0.05f, 0.8f);
            c = lit ? (inner ? Color32{255, 200, 40, 255} : Color32{220, 150, 20, 255})
                    : (inner ? Color32{215, 215, 222, 255} : Color32{170, 170, 180, 255});
            return true;
        });
    }
    return nullptr;
}

} // namespace

std::shared_ptr<platform::Texture> GetModalArt(ModalArt art) {
    // One slot per ModalArt value, indexed by the enum; a new value needs a larger array.
    static std::array<std::weak_ptr<platform::Texture>, 4> made;
    auto& slot = made[size_t(art)];
    if (auto t = slot.lock()) return t;
    auto t = Make(art);
    slot = t;
    return t;
}

} // namespace narravel::player::ui
