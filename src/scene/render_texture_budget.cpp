/*
 * Turns a wanted size into a size and format that suit the device, then asks the temporary pool
 * for such a texture. PlanFor calculates from its arguments alone; Get feeds it the current
 * device's capabilities and corrects sides that were scaled down to nothing.
 */
#include "scene/render_texture_budget.h"

#include <algorithm>
#include <cstdint>

namespace narravel::player {

namespace {

bool SupportsRenderFormat(const platform::DeviceCaps& caps, platform::RenderTextureFormat format) {
    switch (format) {
    case platform::RenderTextureFormat::RGB565:
        return caps.renderTexture565;
    case platform::RenderTextureFormat::ARGB4444:
        return caps.renderTexture4444;
    case platform::RenderTextureFormat::ARGB1555:
        return caps.renderTexture1555;
    default:
        return true;
    }
}

// limit * side / other in 64 bits, so no realistic or hostile size overflows.
int Scale(int limit, int side, int other) { return static_cast<int>(static_cast<int64_t>(limit) * side / other); }

} // namespace

RenderTextureBudget::Plan RenderTextureBudget::PlanFor(const platform::DeviceCaps& caps, int width, int height,
                                                       bool compact, bool ignoreLowMemory, bool withAlpha) {
    int limit = std::min(caps.maxTextureSize, kMaxSize);
    const bool lowMemory = caps.systemMemorySize < kLowMemoryMb;
    if (lowMemory) limit = kLowMemorySize;
    Plan plan{width, height};
    // Checking the longer side is enough, since the other cannot exceed it; a square takes the
    // else branch. With a limit of 2048, 4096 x 1024 becomes 2048 x 512.
    if (width < height) {
        if (height > limit) {
            plan.width = Scale(limit, width, height);
            plan.height = limit;
        }
    } else if (width > limit) {
        plan.height = Scale(limit, height, width);
        plan.width = limit;
    }
    // ignoreLowMemory lifts just the format rule; the smaller size limit still holds. If the
    // device cannot render into the 16-bit candidate, the plan keeps the default format.
    if (compact || (lowMemory && !ignoreLowMemory)) {
        const auto candidate =
            withAlpha ? platform::RenderTextureFormat::ARGB4444 : platform::RenderTextureFormat::RGB565;
        if (SupportsRenderFormat(caps, candidate)) plan.format = candidate;
    }
    return plan;
}

std::shared_ptr<platform::RenderTexture> RenderTextureBudget::Get(int width, int height, bool compact,
                                                                  bool ignoreLowMemory, bool withAlpha) {
    platform::RenderDevice* device = platform::RenderDevice::Current();
    if (!device) return nullptr;
    const Plan plan = PlanFor(device->Caps(), width, height, compact, ignoreLowMemory, withAlpha);
    // A size scaled down to nothing (an extreme aspect) still gets one pixel.
    return platform::RenderTexture::GetTemporary(std::max(plan.width, width > 0 ? 1 : 0),
                                                 std::max(plan.height, height > 0 ? 1 : 0), 0, plan.format);
}

void RenderTextureBudget::Release(const std::shared_ptr<platform::RenderTexture>& texture) {
    if (texture) platform::RenderTexture::ReleaseTemporary(texture);
}

} // namespace narravel::player
