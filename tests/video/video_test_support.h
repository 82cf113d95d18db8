#pragma once
// Shared pieces of the video tests: the headless device, a world whose frames the test runs, and the
// frame of a texture read back by drawing it over the whole 64 x 64 screen.
#include <chrono>
#include <thread>

#include "platform/core/world.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "support/pump.h"

namespace narravel::test {

// The texture drawn into a render texture of its own size and read back, row 0 at the top (as pictures).
inline std::vector<platform::Color32> ReadBack(const platform::Texture& texture) {
    auto target = platform::RenderTexture::GetTemporary(texture.width(), texture.height());
    platform::Graphics::Blit(&texture, target.get());
    std::vector<platform::Color32> px = target->ReadPixels();
    platform::RenderTexture::ReleaseTemporary(target);
    return px;
}

// Texel (x, y) of a read-back picture, y measured from the top.
inline platform::Color32 TexelAt(const std::vector<platform::Color32>& px, int width, int x, int y) {
    return px[size_t(y) * size_t(width) + size_t(x)];
}

// Runs frames of `seconds` until `done` answers true (at most `limit` frames); real time passes in between
// so that decoding threads get their turn.
template <class F> bool RunFramesUntil(platform::World& world, F&& done, int limit = 400, double seconds = 0) {
    const Pump frames([&world](double s) {
        world.Tick(s);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    return frames.Until(std::forward<F>(done), seconds, {.frames = limit});
}

} // namespace narravel::test
