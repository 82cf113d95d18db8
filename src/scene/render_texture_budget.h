#pragma once
// RenderTextureBudget: the one source of temporary render textures for scene transitions and object
// imposters. Sizes are capped for the device (2048 on the long side, at most the device's maximum texture
// size; 1024 when the device has less than 1900 MB of memory), keeping the aspect in integer arithmetic;
// compact textures (and every texture on a low-memory device) use a 16-bit format when the device can
// render into one. Textures come from the platform's temporary pool and go back to it on Release.
#include <memory>

#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"

namespace narravel::player {

class RenderTextureBudget {
public:
    struct Plan {
        int width = 0;
        int height = 0;
        platform::RenderTextureFormat format = platform::RenderTextureFormat::Default;
    };

    // The size and format Get would ask the pool for on a device with these capabilities.
    static Plan PlanFor(const platform::DeviceCaps& caps, int width, int height, bool compact, bool ignoreLowMemory,
                        bool withAlpha);
    // A temporary texture without depth; null (logged by the pool) without a device or for a size below 1.
    static std::shared_ptr<platform::RenderTexture> Get(int width, int height, bool compact, bool ignoreLowMemory,
                                                        bool withAlpha);
    // Back to the pool; null is ignored.
    static void Release(const std::shared_ptr<platform::RenderTexture>& texture);

    static constexpr int kMaxSize = 2048;
    static constexpr int kLowMemorySize = 1024;
    static constexpr int kLowMemoryMb = 1900;
};

} // namespace narravel::player
