#pragma once
// RenderTexture: a texture cameras can draw into (colour, optional depth), plus the engine's pool of
// temporary render textures.
//
// GetTemporary hands out a pooled texture of that size, depth and format (a released one of the same
// kind is reused, otherwise a new one is made); ReleaseTemporary gives it back. Textures stay pooled
// until ReleaseUnusedTemporaries, ReleaseIdleTemporaries or the device goes away. A size over the device maximum, a
// zero size or an unsupported format gives null and a logged error.
#include <memory>
#include <vector>

#include "platform/gfx/render_device.h"
#include "platform/gfx/texture.h"

namespace narravel::platform {

struct RenderTextureDesc {
    int width = 0;
    int height = 0;
    int depthBits = 0; // 0, 16 or 24
    RenderTextureFormat format = RenderTextureFormat::Default;
};

class RenderTexture : public Texture {
public:
    static std::shared_ptr<RenderTexture> Create(const RenderTextureDesc& desc);
    static std::shared_ptr<RenderTexture> GetTemporary(int width, int height, int depthBits = 0,
                                                       RenderTextureFormat format = RenderTextureFormat::Default);
    // Null is ignored; a texture that is not from GetTemporary is left alone (with a warning).
    static void ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture);
    // Frees every pooled texture that is not handed out.
    static void ReleaseUnusedTemporaries();
    // Counts one frame (the host calls it once a frame) and frees the pooled textures given back at least
    // `frames` frames ago and not handed out since, so that what a transition or a picture's downscale used
    // does not stay for the rest of the run.
    static void ReleaseIdleTemporaries(int frames);
    static size_t PooledCount(); // handed out + free, for tests and statistics

    ~RenderTexture() override;

    RenderTextureFormat renderFormat() const { return renderFormat_; }
    int depthBits() const { return depthBits_; }
    uint32_t Framebuffer() const { return fbo_; }
    bool IsTemporary() const { return temporary_; }
    bool IsHandedOut() const { return handedOut_; }
    size_t DeviceBytes() const override; // colour and depth

    // Colour read back as RGBA32, row 0 = the top row.
    std::vector<Color32> ReadPixels() const;

private:
    RenderTexture() = default;
    uint32_t fbo_ = 0, depthRb_ = 0;
    int depthBits_ = 0;
    RenderTextureFormat renderFormat_ = RenderTextureFormat::Default;
    bool temporary_ = false;
    bool handedOut_ = false;
    uint64_t releasedAtFrame_ = 0;
};

// Reads a framebuffer's colour as RGBA32 with row 0 = the top row (GL gives the bottom row first).
std::vector<Color32> ReadFramebufferPixels(uint32_t framebuffer, int x, int y, int width, int height);

} // namespace narravel::platform
