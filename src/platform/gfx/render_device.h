#pragma once
// RenderDevice: the one OpenGL ES 3.0 context of the process and what it can do.
//
// Call order: create one device (CreateHeadless for tests and --headless runs: EGL's surfaceless Mesa
// platform, the "screen" is an off-screen framebuffer; CreateWindowed: an SDL2 window with a GLES 3.0
// context), then create textures, meshes and materials, render cameras, Present() once per frame, and
// destroy the device last. Every GPU object checks that the device that made it still exists before it
// frees its GL names, so objects may outlive the device safely (they just become inert).
//
// Limits: one device at a time (a second Create fails with a logged error); main thread only.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/texture_format.h"

struct SDL_Window;

namespace narravel::platform {

// Colour formats a render texture can have. ARGB32 is the default; the 16-bit ones save memory.
enum class RenderTextureFormat : uint8_t {
    ARGB32,   // 8 bits per channel
    RGB565,   // 16-bit, no alpha
    ARGB4444, // 16-bit, 4 bits per channel
    ARGB1555, // 16-bit, 1-bit alpha
    Default = ARGB32,
};

struct DeviceCaps {
    int maxTextureSize = 0;
    int systemMemorySize = 0; // MB
    bool dxt1 = false;        // S3TC / BC1 uploads
    bool dxt5 = false;        // S3TC / BC3 uploads
    bool etc1 = false;
    bool etc2 = false; // core in ES 3.0
    bool renderTexture565 = true;
    bool renderTexture4444 = true;
    bool renderTexture1555 = true;
    std::string renderer;
    std::string version;
};

class RenderDevice {
public:
    // Headless device whose screen is a width x height off-screen framebuffer. Null (logged) on failure.
    static std::unique_ptr<RenderDevice> CreateHeadless(int width, int height);
    // A window with a GLES 3.0 context. Null (logged) when no display or no context could be had.
    static std::unique_ptr<RenderDevice> CreateWindowed(const std::string& title, int width, int height);
    // The device that exists, or null.
    static RenderDevice* Current();
    // Bumped each time a device is created; GPU objects remember it to know whether their names live.
    static uint32_t Generation();

    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    const DeviceCaps& Caps() const { return caps_; }
    // Replaces the reported capabilities (tests: pretend a device without DXT, with less memory...).
    void OverrideCaps(const DeviceCaps& caps) { caps_ = caps; }
    void RestoreCaps() { caps_ = realCaps_; }

    bool SupportsTextureFormat(TextureFormat format) const;
    bool SupportsRenderTextureFormat(RenderTextureFormat format) const;

    bool IsHeadless() const { return window_ == nullptr; }
    SDL_Window* Window() const { return window_; }
    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }
    // Headless: reallocates the off-screen screen. Windowed: records the new drawable size.
    void ResizeScreen(int width, int height);
    // The framebuffer cameras without a target draw into.
    uint32_t ScreenFramebuffer() const { return screenFbo_; }
    // Shows the frame (swaps the window's buffers; a no-op headless).
    void Present();
    // Vertical sync of the window: 0 off, n every n-th refresh, -1 adaptive (late frames do not wait; where
    // the driver lacks it, plain sync). Returns the interval in effect; headless always 0.
    int SetSwapInterval(int interval);

private:
    RenderDevice() = default;
    bool InitCommon();
    bool CreateScreenTarget(int width, int height);
    void DestroyScreenTarget();

    DeviceCaps caps_;
    DeviceCaps realCaps_;
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
    void* eglDisplay_ = nullptr;
    void* eglContext_ = nullptr;
    int screenWidth_ = 0, screenHeight_ = 0;
    uint32_t screenFbo_ = 0, screenColor_ = 0, screenDepth_ = 0;
};

} // namespace narravel::platform
