/*
 * Creates and destroys the one GL ES 3.0 device a process may have at a time, either headless on
 * surfaceless EGL or in an SDL window. Both paths make a context current, publish the device,
 * advance the generation and then share InitCommon to read capabilities. Headless devices draw
 * into a framebuffer made here in place of a window's. Other GPU objects compare their stored
 * generation through DeviceAlive, and destroy hooks let holders release theirs while the context
 * still works.
 */
#include "platform/gfx/render_device.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL2/SDL.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/gfx/device_resources.h"
#include "platform/gfx/gl.h"

namespace narravel::platform {
namespace {

// Does not own the device; the unique_ptr given to the caller does, and the destructor clears
// this.
RenderDevice* gCurrent = nullptr;
// Goes up before each device is initialised, so the first live device has 1 and a stored 0 never
// matches it.
uint32_t gGeneration = 0;

// Built on first use, so a hook can be registered while other statics are still being initialised.
std::vector<std::function<void()>>& Hooks() {
    // Never destroyed: a device held in a static may be torn down after other statics.
    static auto* hooks = new std::vector<std::function<void()>>();
    return *hooks;
}

// Returns 0 when the system does not tell. The product is 64-bit: 4194304 pages of 4096 bytes give
// 16384 MB.
int SystemMemoryMb() {
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || pageSize <= 0) return 0;
    uint64_t mb = uint64_t(pages) * uint64_t(pageSize) / (1024u * 1024u);
    return mb > uint64_t(INT32_MAX) ? INT32_MAX : int(mb);
}

// Needs a current context. Whole names are compared, so an extension whose name merely begins the
// same does not match.
bool HasExtension(const char* name) {
    GLint count = 0;
    glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        const char* e = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (e && std::strcmp(e, name) == 0) return true;
    }
    return false;
}

std::string GlString(GLenum what) {
    const char* s = reinterpret_cast<const char*>(glGetString(what));
    // Building a std::string from null is undefined, and glGetString returns null on error.
    return s ? s : "";
}

} // namespace

namespace detail {
// Hooks stay registered for the life of the process and run again for every later device, so
// register once, not per object or device.
void OnDeviceDestroyed(std::function<void()> release) { Hooks().push_back(std::move(release)); }
// Runs in registration order. A hook must not register another one, as growing the vector would
// invalidate this loop.
void RunDeviceDestroyedHooks() {
    for (auto& hook : Hooks())
        hook();
}
// Both tests matter: the generation does not change when a device is destroyed, so the number
// alone would still match until the next one is created.
bool DeviceAlive(uint32_t generation) { return gCurrent != nullptr && generation == gGeneration; }
} // namespace detail

RenderDevice* RenderDevice::Current() { return gCurrent; }
uint32_t RenderDevice::Generation() { return gGeneration; }

std::unique_ptr<RenderDevice> RenderDevice::CreateHeadless(int width, int height) {
    if (gCurrent) {
        Log::Error("Unable to create render device: one already exists");
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        Log::Error("Unable to create render device: bad screen size");
        return nullptr;
    }
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        Log::Error("Unable to create render device: no surfaceless EGL display");
        return nullptr;
    }
    eglBindAPI(EGL_OPENGL_ES_API);
    const EGLint contextAttribs[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    // The context has neither config nor surface, so there is no default framebuffer to draw to;
    // CreateScreenTarget supplies one.
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, contextAttribs);
    if (context == EGL_NO_CONTEXT || !eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Log::Error("Unable to create render device: no GLES 3.0 context");
        if (context != EGL_NO_CONTEXT) eglDestroyContext(display, context);
        eglTerminate(display);
        return nullptr;
    }
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    device->eglDisplay_ = display;
    device->eglContext_ = context;
    // Published before initialisation, so that if a later step fails, the destructor sees itself
    // as current, runs the hooks and clears the pointer again.
    gCurrent = device.get();
    ++gGeneration;
    if (!device->InitCommon() || !device->CreateScreenTarget(width, height)) return nullptr;
    return device;
}

std::unique_ptr<RenderDevice> RenderDevice::CreateWindowed(const std::string& title, int width, int height) {
    if (gCurrent) {
        Log::Error("Unable to create render device: one already exists");
        return nullptr;
    }
    // Has to come before the video subsystem starts, which is when SDL chooses how to make GL
    // contexts on X11.
    SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Error(std::string("Unable to open a window: ") + SDL_GetError());
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and context, so they must be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!window || !context) {
        // The error text is read before the clean-up calls, which could replace it.
        Log::Error(std::string("Unable to open a window: ") + SDL_GetError());
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    SDL_GL_SetSwapInterval(0); // the host paces frames itself
    std::unique_ptr<RenderDevice> device(new RenderDevice());
    device->window_ = window;
    device->sdlContext_ = context;
    gCurrent = device.get();
    ++gGeneration;
    if (!device->InitCommon()) return nullptr;
    int w = 0, h = 0;
    // The size in pixels can differ from the requested one, on high-density displays or when the
    // window manager decides otherwise, so it is asked for rather than assumed.
    SDL_GL_GetDrawableSize(window, &w, &h);
    device->screenWidth_ = w;
    device->screenHeight_ = h;
    return device;
}

// Needs a current context. Capabilities are stored only once the texture size proves usable; on
// false the caller drops the device.
bool RenderDevice::InitCommon() {
    DeviceCaps caps;
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    caps.maxTextureSize = maxSize;
    caps.systemMemorySize = SystemMemoryMb();
    caps.dxt1 = HasExtension("GL_EXT_texture_compression_dxt1") || HasExtension("GL_EXT_texture_compression_s3tc");
    caps.dxt5 = HasExtension("GL_EXT_texture_compression_s3tc") || HasExtension("GL_ANGLE_texture_compression_dxt5");
    // GL ES 3.0 requires ETC2, so no extension is looked up.
    caps.etc2 = true;
    caps.etc1 = true; // ETC1 is a subset of ETC2 RGB8, so it uploads as that
    caps.renderer = GlString(GL_RENDERER);
    caps.version = GlString(GL_VERSION);
    if (maxSize <= 0) {
        Log::Error("Unable to create render device: the context reports no texture size");
        return false;
    }
    caps_ = realCaps_ = caps;
    // The default alignment of 4 expects padded rows: three 16-bit pixels take 6 bytes but would
    // be read as 8. With 1, tightly packed rows work at any width.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Log::Info("Render device: " + caps.renderer + " (" + caps.version + ")");
    return true;
}

// Fields are written only after the framebuffer proves complete; on failure the new objects are
// deleted and the fields stay as they were.
bool RenderDevice::CreateScreenTarget(int width, int height) {
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    // One renderbuffer serves both depth and stencil, hence the combined attachment point below.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) {
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        Log::Error("Unable to create the off-screen screen of " + std::to_string(width) + "x" + std::to_string(height));
        return false;
    }
    screenFbo_ = fbo;
    screenColor_ = color;
    screenDepth_ = depth;
    screenWidth_ = width;
    screenHeight_ = height;
    return true;
}

void RenderDevice::DestroyScreenTarget() {
    if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
    if (screenColor_) glDeleteRenderbuffers(1, &screenColor_);
    if (screenDepth_) glDeleteRenderbuffers(1, &screenDepth_);
    // Zeroed names make a second call harmless, and a windowed device, which never sets them,
    // passes through without effect. The recorded size is left alone.
    screenFbo_ = screenColor_ = screenDepth_ = 0;
}

void RenderDevice::ResizeScreen(int width, int height) {
    if (width <= 0 || height <= 0 || (width == screenWidth_ && height == screenHeight_)) return;
    // The window system resizes a window's own framebuffer, so only the size is recorded.
    if (!IsHeadless()) {
        screenWidth_ = width;
        screenHeight_ = height;
        return;
    }
    int oldW = screenWidth_, oldH = screenHeight_;
    // The old target goes first, so both never take memory together. The picture is lost, and if
    // the new size fails, a target of the old size is made again.
    DestroyScreenTarget();
    if (!CreateScreenTarget(width, height)) CreateScreenTarget(oldW, oldH);
}

void RenderDevice::Present() {
    if (window_)
        SDL_GL_SwapWindow(window_);
    else
        glFlush();
}

// Returns the interval now in force, which may not be the one asked for; 0 without a window.
int RenderDevice::SetSwapInterval(int interval) {
    if (!window_) return 0;
    if (SDL_GL_SetSwapInterval(interval) == 0) return interval;
    // Negative asks for adaptive sync, which not every driver has; plain sync is the nearest
    // match, so -1 may return 1.
    if (interval < 0 && SDL_GL_SetSwapInterval(1) == 0) return 1;
    Log::Warning(std::string("Vertical sync ") + std::to_string(interval) + " not available: " + SDL_GetError());
    SDL_GL_SetSwapInterval(0);
    return 0;
}

// Answers from caps_ rather than the context. Formats not listed count as supported.
bool RenderDevice::SupportsTextureFormat(TextureFormat format) const {
    switch (format) {
    case TextureFormat::DXT1:
        return caps_.dxt1;
    case TextureFormat::DXT5:
        return caps_.dxt5;
    case TextureFormat::ETC1:
        return caps_.etc1;
    case TextureFormat::ETC2_RGB:
    case TextureFormat::ETC2_RGBA8:
        return caps_.etc2;
    default:
        return true;
    }
}

bool RenderDevice::SupportsRenderTextureFormat(RenderTextureFormat format) const {
    switch (format) {
    case RenderTextureFormat::ARGB32:
        return true;
    case RenderTextureFormat::RGB565:
        return caps_.renderTexture565;
    case RenderTextureFormat::ARGB4444:
        return caps_.renderTexture4444;
    case RenderTextureFormat::ARGB1555:
        return caps_.renderTexture1555;
    }
    // Reached only for a value outside the enumerators above.
    return false;
}

RenderDevice::~RenderDevice() {
    // First, while the context is current and DeviceAlive still holds for this generation, so
    // hooks can delete their GL objects.
    if (gCurrent == this) detail::RunDeviceDestroyedHooks();
    DestroyScreenTarget();
    if (eglDisplay_) {
        // A context that is still current is only marked for deletion, so it is released before
        // being destroyed.
        eglMakeCurrent(eglDisplay_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (eglContext_) eglDestroyContext(eglDisplay_, eglContext_);
        // The display stays initialised for the life of the process: terminating it unloads the driver,
        // which the next device would load again (tests make many devices), and leak reports at exit
        // could no longer name the driver's own allocations.
        eglReleaseThread();
    }
    // The context goes before the window it was made for.
    if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
    if (window_) {
        SDL_DestroyWindow(window_);
        // Balances the SDL_InitSubSystem call in CreateWindowed.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // Cleared last, after which a new device may be created.
    if (gCurrent == this) gCurrent = nullptr;
}

} // namespace narravel::platform
