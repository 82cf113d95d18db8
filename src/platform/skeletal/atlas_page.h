#pragma once
// Pieces the skeletal runtimes share: a texture page of an atlas with its material, and the blend modes
// their slots draw with.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/gfx/material.h"
#include "platform/gfx/texture.h"

namespace narravel::platform::skeletal {

enum class BlendMode : uint8_t { Normal, Additive, Multiply, Screen };

// The blend state of a mode, for colours that are premultiplied by alpha or straight.
BlendState BlendStateFor(BlendMode mode, bool premultiplied);

struct AtlasPage {
    std::string name; // the page's file name as the atlas gives it
    int width = 0;    // in pixels, from the atlas (the texture's size when the atlas has none)
    int height = 0;
    bool premultipliedAlpha = false;
    std::shared_ptr<Texture> texture;
    std::shared_ptr<Material> material; // the template's copy with this page as its main texture
};

} // namespace narravel::platform::skeletal
