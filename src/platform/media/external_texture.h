#pragma once
// ExternalTexture: an engine texture around a GL texture that something else owns (the Android blit
// plug-in's destination); destroying the wrapper leaves the GL texture alone.
#include <cstdint>
#include <memory>

#include "platform/gfx/texture.h"

namespace narravel::platform {

class ExternalTexture : public Texture {
public:
    // Null without a render device or for a name below 1.
    static std::shared_ptr<ExternalTexture> Wrap(uint32_t nativeName, int width, int height);
    ~ExternalTexture() override { handle_ = 0; }
};

} // namespace narravel::platform
