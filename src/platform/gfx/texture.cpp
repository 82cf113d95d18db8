/*
 * Turns pixel data in several formats into OpenGL ES textures and keeps, on request, a CPU copy of
 * the top level. Create checks the description and the data size before any GL call, then uploads
 * level by level, reordering or flipping rows in scratch buffers where the format or row order
 * needs it. Each texture remembers the device generation it was made under, and code that later
 * touches its GL handle first asks whether that device is still alive. Sampling state is stored in
 * the object and pushed by ApplySampling, which depends on the final mip count.
 */
#include "platform/gfx/texture.h"

#include <algorithm>
#include <cstring>

#include "platform/core/live_objects.h"
#include "platform/core/log.h"
#include "platform/core/statics.h"
#include "platform/gfx/device_resources.h"
#include "platform/gfx/gl.h"
#include "platform/gfx/render_device.h"

namespace narravel::platform {
namespace {

// How one texture format is handed to GL. Compressed formats leave format and type at 0, because
// glCompressedTexImage2D takes only the internal format.
struct GlUpload {
    GLint internalFormat = 0;
    GLenum format = 0, type = 0;
    bool compressed = false;
    bool convertToRgba = false; // BGRA/ARGB: reorder on the CPU first
    bool alphaSwizzle = false;  // Alpha8 lives in the red channel, sampled as (1, 1, 1, a)
};

GlUpload UploadFor(TextureFormat f) {
    switch (f) {
    case TextureFormat::RGBA32:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE};
    case TextureFormat::BGRA32:
    case TextureFormat::ARGB32:
        return {GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, false, true};
    case TextureFormat::RGB24:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_BYTE};
    case TextureFormat::RGBA4444:
        return {GL_RGBA4, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4};
    case TextureFormat::RGB565:
        return {GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    case TextureFormat::Alpha8:
        // The single byte is stored as red. Create then sets a swizzle so that shaders read it as
        // alpha with white colour, matching what ConvertToRGBA32 gives for the same format.
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE, false, false, true};
    case TextureFormat::R8:
        return {GL_R8, GL_RED, GL_UNSIGNED_BYTE};
    case TextureFormat::DXT1:
        return {GL_COMPRESSED_RGBA_S3TC_DXT1_EXT, 0, 0, true};
    case TextureFormat::DXT5:
        return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0, 0, true};
    // ETC2 decoders read ETC1 blocks unchanged, so both formats share one internal format.
    case TextureFormat::ETC1:
    case TextureFormat::ETC2_RGB:
        return {GL_COMPRESSED_RGB8_ETC2, 0, 0, true};
    case TextureFormat::ETC2_RGBA8:
        return {GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, true};
    }
    return {};
}

// These widen a 4, 5 or 6 bit channel to 8 bits so that the largest value reaches exactly 255.
// Expand4 turns 10 into 170; the other two repeat the high bits at the bottom, so Expand5 turns 16
// into 128 | 4 = 132 and 31 into 248 | 7 = 255.
uint8_t Expand4(unsigned v) { return uint8_t(v * 17); }
uint8_t Expand5(unsigned v) { return uint8_t((v << 3) | (v >> 2)); }
uint8_t Expand6(unsigned v) { return uint8_t((v << 2) | (v >> 4)); }

// Counts levels down to 1x1, holding the shorter side at 1 while the longer one still halves. 8x3
// goes through 4x1, 2x1 and 1x1, which gives 4.
int MaxMipCount(uint32_t w, uint32_t h) {
    int n = 1;
    while (w > 1 || h > 1) {
        w = std::max(1u, w / 2);
        h = std::max(1u, h / 2);
        ++n;
    }
    return n;
}

// Copies whole rows in reverse order. The level must hold at least rowBytes * rows bytes; nothing
// is checked here.
std::vector<uint8_t> FlipRows(std::span<const uint8_t> level, size_t rowBytes, uint32_t rows) {
    std::vector<uint8_t> out(rowBytes * rows);
    for (uint32_t r = 0; r < rows; ++r)
        std::memcpy(out.data() + r * rowBytes, level.data() + (rows - 1 - r) * rowBytes, rowBytes);
    return out;
}

// The 16 pixels fill the 4x4 texture exactly. It is created readable, so GetPixel works on it.
// Null when creation fails.
std::shared_ptr<Texture> MakeSolid(Color32 c, const char* name) {
    std::vector<Color32> px(16, c);
    auto t = Texture::FromPixels32(4, 4, px, true);
    if (t) t->SetName(name);
    return t;
}

} // namespace

const char* ToString(TextureResult r) {
    switch (r) {
    case TextureResult::Ok:
        return "ok";
    case TextureResult::NoDevice:
        return "no render device";
    case TextureResult::InvalidSize:
        return "invalid size";
    case TextureResult::TooLarge:
        return "larger than the maximum texture size";
    case TextureResult::DataTooShort:
        return "data too short";
    case TextureResult::UnsupportedFormat:
        return "format not supported by the device";
    case TextureResult::DeviceError:
        return "device error";
    }
    return "?";
}

// Decodes one uncompressed level to RGBA order. An empty result means failure: a zero-sized level,
// a compressed format or too little data. Surplus bytes are ignored.
std::vector<Color32> ConvertToRGBA32(TextureFormat f, uint32_t w, uint32_t h, std::span<const uint8_t> d) {
    size_t need = MipLevelBytes(f, w, h);
    if (need == 0 || IsBlockCompressed(f) || d.size() < need) return {};
    size_t n = size_t(w) * h;
    std::vector<Color32> out(n);
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = d.data() + i * FormatUnitBytes(f);
        Color32& o = out[i];
        switch (f) {
        case TextureFormat::RGBA32:
            o = {p[0], p[1], p[2], p[3]};
            break;
        case TextureFormat::BGRA32:
            o = {p[2], p[1], p[0], p[3]};
            break;
        case TextureFormat::ARGB32:
            o = {p[1], p[2], p[3], p[0]};
            break;
        case TextureFormat::RGB24:
            o = {p[0], p[1], p[2], 255};
            break;
        case TextureFormat::RGBA4444: {
            // The 16-bit value is read low byte first, with red in the top four bits. Bytes 0x34
            // 0x12 give 0x1234, hence r, g, b, a = 17, 34, 51, 68.
            unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
            o = {Expand4(v >> 12), Expand4((v >> 8) & 15), Expand4((v >> 4) & 15), Expand4(v & 15)};
            break;
        }
        case TextureFormat::RGB565: {
            // Red has the top 5 bits, green the middle 6, blue the low 5. Bytes 0x00 0xF8 give
            // 0xF800, which is pure red: 255, 0, 0, 255.
            unsigned v = unsigned(p[0]) | unsigned(p[1]) << 8;
            o = {Expand5(v >> 11), Expand6((v >> 5) & 63), Expand5(v & 31), 255};
            break;
        }
        case TextureFormat::Alpha8:
            o = {255, 255, 255, p[0]};
            break;
        case TextureFormat::R8:
            o = {p[0], 0, 0, 255};
            break;
        default:
            break;
        }
    }
    return out;
}

TextureCreation Texture::Create(const TextureDesc& desc, std::span<const uint8_t> data) {
    // Logs the refusal with the texture's name and size, and returns a null texture with the
    // reason.
    auto refuse = [&](TextureResult r) {
        Log::Error("Unable to create texture '" + desc.name + "' (" + std::to_string(desc.width) + "x" +
                   std::to_string(desc.height) + "): " + ToString(r));
        return TextureCreation{nullptr, r};
    };
    RenderDevice* device = RenderDevice::Current();
    if (!device) return refuse(TextureResult::NoDevice);
    // The mip count may stop short of 1x1 but not go beyond it: an 8x8 texture accepts 1 to 4
    // levels.
    if (desc.width == 0 || desc.height == 0 || MipLevelBytes(desc.format, desc.width, desc.height) == 0 ||
        desc.mipCount < 1 || desc.mipCount > MaxMipCount(desc.width, desc.height))
        return refuse(TextureResult::InvalidSize);
    const int maxSize = device->Caps().maxTextureSize;
    if (desc.width > uint32_t(maxSize) || desc.height > uint32_t(maxSize)) return refuse(TextureResult::TooLarge);
    if (IsBlockCompressed(desc.format) && !device->SupportsTextureFormat(desc.format))
        return TextureCreation{nullptr, TextureResult::UnsupportedFormat}; // expected: the loader decodes instead

    // Every level must be present before anything touches the GPU.
    size_t total = 0;
    // Levels lie back to back, largest first. A 4x4 RGBA32 texture with 3 levels needs 64 + 16 + 4
    // = 84 bytes. The clamp to 1 matters for narrow textures, whose shorter side would otherwise
    // shift to 0.
    for (int i = 0; i < desc.mipCount; ++i)
        total += MipLevelBytes(desc.format, std::max(1u, desc.width >> i), std::max(1u, desc.height >> i));
    if (data.size() < total) return refuse(TextureResult::DataTooShort);

    const GlUpload up = UploadFor(desc.format);
    std::shared_ptr<Texture> t(new Texture());
    t->generation_ = RenderDevice::Generation();
    t->width_ = int(desc.width);
    t->height_ = int(desc.height);
    t->format_ = desc.format;
    t->name_ = desc.name;
    t->wrap_ = desc.wrapMode;
    t->filter_ = desc.filterMode;
    glGenTextures(1, &t->handle_);
    glBindTexture(GL_TEXTURE_2D, t->handle_);
    // Drains errors left by earlier GL calls, so that the check at the end reports only this
    // texture's own.
    while (glGetError() != GL_NO_ERROR) {
    }
    // A chain the GPU builds gets all its levels at once, so generating them does not reallocate the
    // texture (drivers otherwise hold the old storage and the new chain at the same time).
    const bool gpuChain = desc.generateMips && !up.compressed && desc.mipCount == 1;
    // Storage made by glTexStorage2D is immutable, so the loop below has to fill it with
    // glTexSubImage2D; glTexImage2D would be an error on it.
    if (gpuChain)
        glTexStorage2D(GL_TEXTURE_2D, MaxMipCount(desc.width, desc.height), GLenum(up.internalFormat),
                       GLsizei(desc.width), GLsizei(desc.height));
    size_t offset = 0;
    for (int i = 0; i < desc.mipCount; ++i) {
        uint32_t w = std::max(1u, desc.width >> i), h = std::max(1u, desc.height >> i);
        size_t bytes = MipLevelBytes(desc.format, w, h);
        std::span<const uint8_t> level = data.subspan(offset, bytes);
        offset += bytes;
        // Blocks are uploaded as supplied: row flipping and the readable copy are both skipped for
        // compressed formats.
        if (up.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, i, GLenum(up.internalFormat), GLsizei(w), GLsizei(h), 0,
                                   GLsizei(bytes), level.data());
            continue;
        }
        // Owns the bytes that level points to after a flip or conversion, so it must live until
        // the upload and the readable copy are done.
        std::vector<uint8_t> scratch;
        if (desc.topRowFirst) {
            scratch = FlipRows(level, size_t(w) * FormatUnitBytes(desc.format), h);
            level = scratch;
        }
        if (up.convertToRgba) {
            // Converts from the rows as already flipped. The result is a separate vector, so
            // overwriting scratch afterwards is fine even though level may still point into it.
            auto rgba = ConvertToRGBA32(desc.format, w, h, level);
            scratch.assign(reinterpret_cast<const uint8_t*>(rgba.data()),
                           reinterpret_cast<const uint8_t*>(rgba.data()) + rgba.size() * 4);
            level = scratch;
        }
        if (gpuChain)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), up.format, up.type, level.data());
        else
            glTexImage2D(GL_TEXTURE_2D, i, up.internalFormat, GLsizei(w), GLsizei(h), 0, up.format, up.type,
                         level.data());
        // Only the top level is kept. After a conversion, level already holds RGBA bytes, so
        // passing the original format here would reorder the channels a second time.
        if (i == 0 && desc.readable)
            t->pixels_ = ConvertToRGBA32(up.convertToRgba ? TextureFormat::RGBA32 : desc.format, w, h, level);
    }
    // The swizzle is texture state, so it stays in force when UpdatePixels later replaces the
    // contents.
    if (up.alphaSwizzle) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    t->mipCount_ = desc.mipCount;
    if (gpuChain) {
        glGenerateMipmap(GL_TEXTURE_2D);
        t->mipCount_ = MaxMipCount(desc.width, desc.height);
    }
    // Tells GL where the chain ends. With 2 levels supplied for an 8x8 texture, the default limit
    // would make GL expect all 4 and treat the texture as incomplete under a mipmap filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, t->mipCount_ - 1);
    // Must follow the assignment of mipCount_, which decides whether a mipmap filter is chosen.
    t->ApplySampling();
    // On an error the local pointer is the only owner, so returning destroys the object and its
    // destructor deletes the GL texture.
    if (glGetError() != GL_NO_ERROR) return refuse(TextureResult::DeviceError);
    return TextureCreation{std::move(t), TextureResult::Ok};
}

// Null on failure, with the reason only in the log. The format stays at the descriptor's default,
// which has to fit four-byte RGBA pixels; rows go up in the order given.
std::shared_ptr<Texture> Texture::FromPixels32(uint32_t width, uint32_t height, std::span<const Color32> pixels,
                                               bool readable) {
    TextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.readable = readable;
    if (pixels.size() < size_t(width) * height) {
        Log::Error("Unable to create texture: fewer pixels than its size");
        return nullptr;
    }
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    return Create(desc, bytes).texture;
}

namespace {
struct BuiltIns {
    std::shared_ptr<Texture> white, black;
    bool hooked = false;
};
// The flag is set before the hook is registered, so the hook is added once and its own calls to
// Shared do not register another. Dropping the textures there lets White and Black build new ones
// for the next device.
BuiltIns& Shared() {
    static BuiltIns& b = *new BuiltIns(); // outlives any static device
    if (!b.hooked) {
        b.hooked = true;
        detail::OnDeviceDestroyed([] {
            Shared().white.reset();
            Shared().black.reset();
        });
    }
    return b;
}
} // namespace

std::shared_ptr<Texture> Texture::White() {
    auto& b = Shared();
    // Builds the texture on first use and again when the held one belongs to a dead device.
    // Without a current device it returns whatever is held, which may be null.
    if ((!b.white || !detail::DeviceAlive(b.white->generation_)) && RenderDevice::Current()) {
        b.white = MakeSolid({255, 255, 255, 255}, "white");
        if (b.white) b.white->builtIn_ = true;
    }
    return b.white;
}

std::shared_ptr<Texture> Texture::Black() {
    auto& b = Shared();
    if ((!b.black || !detail::DeviceAlive(b.black->generation_)) && RenderDevice::Current()) {
        b.black = MakeSolid({0, 0, 0, 255}, "black");
        if (b.black) b.black->builtIn_ = true;
    }
    return b.black;
}

// Replaces the whole image in place, in the format the texture was created with and in GL row
// order, since nothing is flipped here. Textures with more than one level are refused: only level
// 0 is written, and the smaller levels would keep the old image.
bool Texture::UpdatePixels(std::span<const uint8_t> data) {
    if (!handle_ || !detail::DeviceAlive(generation_) || IsBlockCompressed(format_) || mipCount_ != 1) return false;
    const uint32_t w = uint32_t(width_), h = uint32_t(height_);
    if (data.size() < MipLevelBytes(format_, w, h)) return false;
    const GlUpload up = UploadFor(format_);
    std::vector<Color32> converted;
    if (up.convertToRgba) {
        converted = ConvertToRGBA32(format_, w, h, data);
        data = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(converted.data()), converted.size() * 4);
    }
    glBindTexture(GL_TEXTURE_2D, handle_);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, GLsizei(w), GLsizei(h), up.format, up.type, data.data());
    // Refreshes the CPU copy only if the texture was created readable. The move comes after the
    // upload because data may point into converted.
    if (!pixels_.empty()) pixels_ = up.convertToRgba ? std::move(converted) : ConvertToRGBA32(format_, w, h, data);
    return true;
}

namespace {
// The textures alive now (LiveObjects) follow the textures themselves: nothing to reset.
const bool kJoined = Statics::Join("platform.live_textures", nullptr);
} // namespace

Texture::Texture() { LiveObjects<Texture>::Add(this); }

Texture::~Texture() {
    LiveObjects<Texture>::Remove(this);
    // Handles from a destroyed device are not deleted: the name is void there, and the same number
    // may belong to another texture in a newer context.
    if (handle_ && detail::DeviceAlive(generation_)) glDeleteTextures(1, &handle_);
}

std::vector<const Texture*> Texture::Live() { return LiveObjects<Texture>::List(); }

// Computed from format, size and mip count, not asked of the driver, so any padding or wider
// internal storage is not counted.
size_t Texture::DeviceBytes() const {
    size_t total = 0;
    for (int i = 0; i < mipCount_; ++i)
        total += MipLevelBytes(format_, std::max(1u, uint32_t(width_) >> i), std::max(1u, uint32_t(height_) >> i));
    return total;
}

// The mode is stored even when there is no live GL texture to apply it to.
void Texture::SetWrapMode(TextureWrapMode mode) {
    wrap_ = mode;
    ApplySampling();
}

void Texture::SetFilterMode(FilterMode mode) {
    filter_ = mode;
    ApplySampling();
}

// Leaves this texture bound to GL_TEXTURE_2D on the active unit, so callers cannot count on an
// earlier binding there.
void Texture::ApplySampling() {
    if (!handle_ || !detail::DeviceAlive(generation_)) return;
    GLint wrap = wrap_ == TextureWrapMode::Clamp    ? GL_CLAMP_TO_EDGE
                 : wrap_ == TextureWrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                    : GL_REPEAT;
    bool mips = mipCount_ > 1;
    // Bilinear picks the nearest mip level, while the remaining mode blends between two.
    // Magnification never uses mips, so it needs only nearest or linear.
    GLint minFilter = filter_ == FilterMode::Point      ? (mips ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST)
                      : filter_ == FilterMode::Bilinear ? (mips ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR)
                                                        : (mips ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    GLint magFilter = filter_ == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glBindTexture(GL_TEXTURE_2D, handle_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
}

// Reads the CPU copy, where row 0 is the first row uploaded. Coordinates outside the texture clamp
// to its edge whatever the wrap mode; a texture without a copy gives opaque black.
Color32 Texture::GetPixel(int x, int y) const {
    if (pixels_.empty()) return {0, 0, 0, 255};
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    return pixels_[size_t(y) * size_t(width_) + size_t(x)];
}

} // namespace narravel::platform
