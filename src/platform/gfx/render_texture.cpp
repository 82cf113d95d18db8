/*
 * Makes textures that can be drawn into, reads their pixels back, and recycles temporary ones
 * through a process-wide pool. Create builds the colour texture, framebuffer and optional depth
 * buffer together and yields null if a step is refused. GetTemporary searches the pool before it
 * falls back on Create, and ReleaseTemporary only marks a texture free, stamped with the pool's
 * frame counter. ReleaseIdleTemporaries advances that counter and compares it with the stamps. The
 * generation stored in a texture decides whether its GL names may still be used or freed.
 */
#include "platform/gfx/render_texture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/log.h"
#include "platform/gfx/device_resources.h"
#include "platform/gfx/gl.h"

namespace narravel::platform {
namespace {

// Holds a reference to each temporary texture, handed out or free, so dropping one from the pool
// destroys it only if no caller still has a pointer to it.
struct Pool {
    std::vector<std::shared_ptr<RenderTexture>> textures;
    uint64_t frame = 0; // ReleaseIdleTemporaries calls
    bool hooked = false;
};

Pool& ThePool() {
    static Pool& pool = *new Pool(); // outlives any static device
    if (!pool.hooked) {
        // Set before the hook is registered, so the ThePool() call inside the callback does not
        // register a second one.
        pool.hooked = true;
        detail::OnDeviceDestroyed([] { ThePool().textures.clear(); });
    }
    return pool;
}

struct GlColor {
    GLint internalFormat;
    GLenum format, type;
    TextureFormat textureFormat;
};

// Pairs a sized internal format with a pixel format and type that ES 3.0 accepts for it;
// glTexImage2D rejects a mismatch even when, as in Create, no pixels are passed.
GlColor ColorFor(RenderTextureFormat f) {
    switch (f) {
    case RenderTextureFormat::RGB565:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, TextureFormat::RGB565};
    case RenderTextureFormat::ARGB4444:
        return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, TextureFormat::RGBA4444};
    case RenderTextureFormat::ARGB1555:
        return {GL_RGB5_A1, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, TextureFormat::RGBA4444};
    case RenderTextureFormat::ARGB32:
        break;
    }
    return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, TextureFormat::RGBA32};
}

} // namespace

std::vector<Color32> ReadFramebufferPixels(uint32_t framebuffer, int x, int y, int width, int height) {
    if (width <= 0 || height <= 0) return {};
    std::vector<Color32> bottomUp(size_t(width) * size_t(height));
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // Rows must be packed tightly to fit bottomUp: with an alignment of 8, rows of 3 pixels (12
    // bytes) would be padded to 16 and overrun it.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    // glReadPixels returns the bottom row first; callers and PNG files want the top row first.
    std::vector<Color32> out(bottomUp.size());
    const size_t row = size_t(width);
    for (int r = 0; r < height; ++r)
        std::memcpy(&out[size_t(r) * row], &bottomUp[size_t(height - 1 - r) * row], row * sizeof(Color32));
    return out;
}

// All checks come before the first GL name is made. The framebuffer binding is restored at the
// end, but the texture and renderbuffer bindings stay on the new objects.
std::shared_ptr<RenderTexture> RenderTexture::Create(const RenderTextureDesc& desc) {
    RenderDevice* device = RenderDevice::Current();
    auto fail = [&](const char* why) {
        Log::Error("Unable to create render texture " + std::to_string(desc.width) + "x" + std::to_string(desc.height) +
                   ": " + why);
        return nullptr;
    };
    if (!device) return fail("no render device");
    if (desc.width <= 0 || desc.height <= 0) return fail("invalid size");
    if (desc.width > device->Caps().maxTextureSize || desc.height > device->Caps().maxTextureSize)
        return fail("larger than the maximum texture size");
    if (!device->SupportsRenderTextureFormat(desc.format)) return fail("format not supported by the device");
    const GlColor c = ColorFor(desc.format);
    std::shared_ptr<RenderTexture> t(new RenderTexture());
    t->generation_ = RenderDevice::Generation();
    t->width_ = desc.width;
    t->height_ = desc.height;
    t->format_ = c.textureFormat;
    t->renderFormat_ = desc.format;
    t->wrap_ = TextureWrapMode::Clamp;
    // Rounds to what can be allocated: 10 becomes 16, 32 becomes 24, zero or less means no depth
    // buffer. The 24-bit kind also carries 8 stencil bits.
    t->depthBits_ = desc.depthBits > 0 ? (desc.depthBits <= 16 ? 16 : 24) : 0;
    glGenTextures(1, &t->handle_);
    glBindTexture(GL_TEXTURE_2D, t->handle_);
    glTexImage2D(GL_TEXTURE_2D, 0, c.internalFormat, desc.width, desc.height, 0, c.format, c.type, nullptr);
    // Only level 0 exists; without this limit a mipmapping filter would make the texture
    // incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    t->ApplySampling();
    glGenFramebuffers(1, &t->fbo_);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, t->fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->handle_, 0);
    if (t->depthBits_) {
        glGenRenderbuffers(1, &t->depthRb_);
        glBindRenderbuffer(GL_RENDERBUFFER, t->depthRb_);
        glRenderbufferStorage(GL_RENDERBUFFER, t->depthBits_ == 16 ? GL_DEPTH_COMPONENT16 : GL_DEPTH24_STENCIL8,
                              desc.width, desc.height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER,
                                  t->depthBits_ == 16 ? GL_DEPTH_ATTACHMENT : GL_DEPTH_STENCIL_ATTACHMENT,
                                  GL_RENDERBUFFER, t->depthRb_);
    }
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    // New storage has undefined contents, so colour starts as transparent black. Depth is not
    // cleared here.
    if (complete) {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(previous));
    if (!complete) return fail("framebuffer incomplete");
    return t;
}

// Once the device is gone its names mean nothing, or may belong to objects of a newer device, so
// they are left alone.
RenderTexture::~RenderTexture() {
    if (!detail::DeviceAlive(generation_)) return;
    if (fbo_) glDeleteFramebuffers(1, &fbo_);
    if (depthRb_) glDeleteRenderbuffers(1, &depthRb_);
}

// A 1024x512 ARGB32 texture with 24-bit depth takes 524288 * (4 + 4) bytes, which is 4 MB.
size_t RenderTexture::DeviceBytes() const {
    const size_t colour = renderFormat_ == RenderTextureFormat::ARGB32 ? 4 : 2;
    const size_t depth = depthBits_ == 0 ? 0 : depthBits_ == 16 ? 2 : 4;
    return size_t(width_) * size_t(height_) * (colour + depth);
}

std::shared_ptr<RenderTexture> RenderTexture::GetTemporary(int width, int height, int depthBits,
                                                           RenderTextureFormat format) {
    Pool& pool = ThePool();
    // Same rounding as in Create, so a request for 10 bits matches a pooled texture that stores
    // 16.
    int depth = depthBits > 0 ? (depthBits <= 16 ? 16 : 24) : 0;
    for (auto& t : pool.textures) {
        if (!t->handedOut_ && t->width_ == width && t->height_ == height && t->depthBits_ == depth &&
            t->renderFormat_ == format && detail::DeviceAlive(t->generation_)) {
            // A reused texture keeps the pixels of its last use; only a newly created one is
            // cleared.
            t->handedOut_ = true;
            return t;
        }
    }
    RenderTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.depthBits = depth;
    desc.format = format;
    auto t = Create(desc);
    if (!t) return nullptr;
    t->temporary_ = true;
    t->handedOut_ = true;
    pool.textures.push_back(t);
    return t;
}

void RenderTexture::ReleaseTemporary(const std::shared_ptr<RenderTexture>& texture) {
    if (!texture) return;
    if (!texture->temporary_) {
        Log::Warning("RenderTexture::ReleaseTemporary: texture is not a temporary one");
        return;
    }
    // The texture stays in the pool and may go to the next matching request, so the caller must
    // stop drawing into it.
    texture->handedOut_ = false;
    texture->releasedAtFrame_ = ThePool().frame;
}

void RenderTexture::ReleaseUnusedTemporaries() {
    auto& v = ThePool().textures;
    v.erase(std::remove_if(v.begin(), v.end(), [](const auto& t) { return !t->handedOut_; }), v.end());
}

void RenderTexture::ReleaseIdleTemporaries(int frames) {
    Pool& pool = ThePool();
    // Counting comes before the test: a texture released at frame 10 with frames = 3 goes in the
    // call that reaches 13. Zero or a negative value frees all that are not handed out.
    ++pool.frame;
    auto& v = pool.textures;
    v.erase(std::remove_if(v.begin(), v.end(),
                           [&](const auto& t) {
                               return !t->handedOut_ &&
                                      pool.frame - t->releasedAtFrame_ >= uint64_t(std::max(frames, 0));
                           }),
            v.end());
}

size_t RenderTexture::PooledCount() { return ThePool().textures.size(); }

std::vector<Color32> RenderTexture::ReadPixels() const {
    if (!detail::DeviceAlive(generation_)) return {};
    return ReadFramebufferPixels(fbo_, 0, 0, width_, height_);
}

} // namespace narravel::platform
