/*
 * Turns the bytes of a picture file into a texture. The static Load asks a provider for the bytes;
 * the callback set up in LoadFrom hands them to DecodeTexture, which picks a decoder from the
 * leading bytes, gets a texture, applies the size filter and sets the name. Decoders that yield a
 * DecodedImage share Upload as their last step, while engine-decoded pictures create their texture
 * directly. The instance Load and Destroy wrap the same path and keep the texture in result. The
 * static sizeFilter is shared by all loads and read at decoding time, so a change affects pictures
 * decoded after it.
 */
#include "resources/texture_loader.h"

#include <algorithm>
#include <exception>

#include "platform/core/log.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_device.h"
#include "platform/gfx/render_texture.h"
#include "platform/image/image_decoder.h"
#include "resources/block_decoder.h"
#include "resources/bmp_decoder.h"
#include "resources/dds_texture_decoder.h"
#include "resources/heic_image_probe.h"
#include "resources/ktx_texture_decoder.h"
#include "resources/tga_texture_decoder.h"
#include "resources/webp_texture_decoder.h"

namespace narravel::player {
namespace {

using platform::Texture;
using platform::TextureFormat;
using TextureRef = TextureLoader::TextureRef;

// DetectFormat indexes bytes 0 and 1 directly for its BMP test; this bound keeps those reads in
// range.
constexpr size_t kMinimumBytes = 16;

// Reads two bytes at i, high byte first: 0x01 0x2C gives 300. The test i > d.size() must come
// first, because the unsigned subtraction after it would wrap for an index past the end. With 10
// bytes, i = 8 is the last index that succeeds. On failure v is left untouched.
bool ReadU16BE(ByteSpan d, size_t i, uint32_t& v) {
    if (i > d.size() || d.size() - i < 2) return false;
    v = uint32_t(d[i]) << 8 | d[i + 1];
    return true;
}

// The engine's PNG/JPEG road: RGBA32 without mips, no CPU copy kept.
TextureRef DecodeWithEngine(ByteSpan data, const std::string& name) {
    std::string why;
    std::optional<platform::DecodedPixels> px = platform::ImageDecoder::Decode(data, why);
    if (!px) {
        // Data of unknown kind is sent here too, so the label for the log is worked out from the
        // bytes and may match neither format.
        const char* format = platform::ImageDecoder::IsPng(data)    ? "PNG"
                             : platform::ImageDecoder::IsJpeg(data) ? "JPEG"
                                                                    : "unrecognised";
        LogPictureError(format, why);
        return nullptr;
    }
    // The size check against the header guards against a decoder that answers a failure with a small
    // placeholder; ours reports failures, so this only ever confirms a genuine 8 x 8 picture.
    if (px->width == 8 && px->height == 8) {
        int w = 0, h = 0;
        if (!TextureLoader::GetResolution(data, w, h) || w != 8 || h != 8) return nullptr;
    }
    platform::TextureDesc desc;
    desc.width = px->width;
    desc.height = px->height;
    desc.format = TextureFormat::RGBA32;
    desc.topRowFirst = true;
    desc.name = name;
    return Texture::Create(desc, px->rgba).texture;
}

TextureRef DecodeBmp(ByteSpan data, const std::string& name) {
    std::optional<DecodedImage> image = BmpDecoder::Load(data);
    return image ? TextureLoader::Upload(std::move(*image), name) : nullptr;
}

// Carries a decoder's failure on as a null texture, so DecodeTexture needs only one null test
// after its switch.
TextureRef UploadOrNone(std::optional<DecodedImage> image, const std::string& name) {
    return image ? TextureLoader::Upload(std::move(*image), name) : nullptr;
}

} // namespace

std::string_view ToString(PictureKind kind) {
    switch (kind) {
    case PictureKind::TooShort:
        return "too short";
    case PictureKind::Png:
        return "PNG";
    case PictureKind::Jpeg:
        return "JPEG";
    case PictureKind::WebP:
        return "WebP";
    case PictureKind::Heic:
        return "HEIC";
    case PictureKind::Ktx:
        return "KTX";
    case PictureKind::Dds:
        return "DDS";
    case PictureKind::Bmp:
        return "BMP";
    case PictureKind::Tga:
        return "TGA";
    case PictureKind::Unknown:
        return "unknown";
    }
    // The switch has no default, so this return answers for a value outside the enumerators.
    return "unknown";
}

TextureLoader::~TextureLoader() = default;

// The order matters because the tests differ in strength. IsTga looks only at a few header fields,
// not at a signature, so data of another format could pass it and must be claimed earlier. IsTga
// also needs 18 bytes, so data of 16 or 17 bytes that matches nothing else ends as Unknown.
PictureKind TextureLoader::DetectFormat(ByteSpan data) {
    if (data.size() < kMinimumBytes) return PictureKind::TooShort;
    if (platform::ImageDecoder::IsJpeg(data)) return PictureKind::Jpeg;
    if (platform::ImageDecoder::IsPng(data)) return PictureKind::Png;
    if (WebPTextureDecoder::IsWebP(data)) return PictureKind::WebP;
    if (HeicImageProbe::IsHeic(data)) return PictureKind::Heic;
    if (KtxTextureDecoder::IsKtx(data)) return PictureKind::Ktx;
    if (DdsTextureDecoder::IsDds(data)) return PictureKind::Dds;
    if (data[0] == 'B' && data[1] == 'M') return PictureKind::Bmp;
    if (TgaTextureDecoder::IsTga(data)) return PictureKind::Tga;
    return PictureKind::Unknown;
}

TextureRef TextureLoader::DecodeTexture(ByteSpan data, const std::string& name) {
    TextureRef texture;
    switch (DetectFormat(data)) {
    case PictureKind::TooShort:
        return nullptr;
    case PictureKind::Png:
    case PictureKind::Jpeg:
    case PictureKind::Unknown:
        texture = DecodeWithEngine(data, name);
        break;
    case PictureKind::WebP:
        texture = UploadOrNone(WebPTextureDecoder::Load(data), name);
        break;
    case PictureKind::Heic:
        texture = UploadOrNone(HeicImageProbe::Load(data), name);
        break;
    case PictureKind::Ktx:
        texture = UploadOrNone(KtxTextureDecoder::Load(data), name);
        break;
    case PictureKind::Dds:
        texture = UploadOrNone(DdsTextureDecoder::Load(data, -1), name);
        break;
    case PictureKind::Bmp:
        texture = DecodeBmp(data, name);
        break;
    case PictureKind::Tga:
        texture = UploadOrNone(TgaTextureDecoder::Load(data), name);
        break;
    }
    if (!texture) return nullptr;
    if (const SizeFilter filter = sizeFilter) { // a copy: the filter may replace itself
        int32_t w = texture->width(), h = texture->height();
        filter(name, w, h);
        // The filter may write zero or a negative size; both sides are raised to at least 1 before
        // they reach the GPU. For a 1024 x 512 texture, a filter answer of 256 x 0 becomes 256 x
        // 1. If neither side ends up smaller than the texture's own, the texture is kept as it is.
        w = std::max(w, 1);
        h = std::max(h, 1);
        if (w < texture->width() || h < texture->height()) texture = Downscale(std::move(texture), w, h);
    }
    texture->SetName(name);
    return texture;
}

TextureRef TextureLoader::Upload(DecodedImage image, const std::string& name) {
    platform::RenderDevice* device = platform::RenderDevice::Current();
    if (!device) {
        LogPictureError("picture", "no render device");
        return nullptr;
    }
    // This must run before the description is filled in: a CPU decode replaces the whole image, so
    // format, levels and pixels below have to come from the replacement.
    if (platform::IsBlockCompressed(image.format) && !device->SupportsTextureFormat(image.format)) {
        std::optional<DecodedImage> rgba = BlockDecoder::ToRgba32(image);
        if (!rgba) {
            LogPictureError("compressed", "the device cannot sample this block format");
            return nullptr;
        }
        image = std::move(*rgba);
    }
    // A decoder must list at least one level, even for a picture without mips; otherwise no
    // texture is made.
    if (image.mips.empty()) return nullptr;
    platform::TextureDesc desc;
    desc.width = image.width;
    desc.height = image.height;
    desc.format = image.format;
    desc.mipCount = int(image.mips.size());
    // Levels are computed only when the image brings just its base level; an image with several
    // levels keeps those it has.
    desc.generateMips = image.generateMips && image.mips.size() == 1;
    // The format tested here is the one after a possible CPU decode, so blocks turned into RGBA32
    // can still be readable if the image asks for it.
    desc.readable = image.readable && !platform::IsBlockCompressed(image.format);
    desc.name = name;
    return Texture::Create(desc, image.pixels).texture;
}

TextureRef TextureLoader::Downscale(TextureRef texture, int width, int height) {
    auto target = platform::RenderTexture::GetTemporary(width, height, 0, platform::RenderTextureFormat::Default);
    if (!target) return texture; // logged by the pool; keeping the full picture beats losing it
    platform::Graphics::Blit(texture.get(), target.get());
    // The pixels have to be read back before the target is released, since the pool may then hand
    // it to someone else.
    std::vector<platform::Color32> pixels = target->ReadPixels();
    platform::RenderTexture::ReleaseTemporary(target);
    platform::TextureDesc desc;
    desc.width = uint32_t(width);
    desc.height = uint32_t(height);
    desc.format = TextureFormat::RGBA32;
    desc.generateMips = true;
    desc.readable = true;
    desc.topRowFirst = true;
    desc.name = texture->name();
    // The upload takes bytes, four per pixel: 256 x 128 pixels make 32768 entries and 131072
    // bytes. The span only views pixels, so that vector must live until Create returns.
    auto bytes = std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(pixels.data()), pixels.size() * 4);
    TextureRef scaled = Texture::Create(desc, bytes).texture;
    // A failed upload falls back to the source, so a non-null texture passed in never comes back
    // as null.
    return scaled ? scaled : texture;
}

void TextureLoader::Load(const std::string& name, OnLoaded onLoaded, ResourceProvider* provider) {
    std::shared_ptr<ResourceProvider> appWide;
    if (!provider) {
        appWide = ResourceProvider::GetProvider(); // held for the call
        provider = appWide.get();
    }
    LoadFrom(provider, name, std::move(onLoaded), false);
}

// Runs at most twice per request: the first call has retried false, and the repeat passes true,
// which closes the branch that would discard and load again. The callback moves from the first
// attempt into the second, so only one of them can answer.
void TextureLoader::LoadFrom(ResourceProvider* provider, const std::string& name, OnLoaded onLoaded, bool retried) {
    // Held weakly: a provider that keeps this callback must not be kept alive by it.
    std::weak_ptr<ResourceProvider> weak;
    // A provider not owned by a shared_ptr gives an empty weak pointer. Loading still works, but
    // the lock below fails and there is no second attempt.
    if (provider) weak = provider->weak_from_this();
    ResourceProvider::LoadData(
        provider, name,
        ResourceProvider::BytesCallback(
            [weak, name, retried, onLoaded = std::move(onLoaded)](std::optional<ResourceProvider::Bytes> data) mutable {
                TextureRef texture;
                // Callers rely on exactly one answer per Load, whatever a decoder does.
                try {
                    if (data) texture = DecodeTexture(*data, name);
                } catch (const std::exception& e) {
                    // An exception from a decoder is treated like a picture that failed to decode,
                    // so it can also lead to the second attempt. The caller's own callback runs
                    // outside the try block, and what it throws is not caught here.
                    LogPictureError("picture", e.what());
                    texture.reset();
                }
                // Bytes that are no picture may be a bad stored copy: dropped, the picture is fetched once more.
                if (!texture && data && !retried) {
                    // The locked pointer keeps the provider alive through the discard and the new
                    // request. Missing data skips this branch altogether: a failed fetch is not
                    // repeated, only bytes that gave no texture are.
                    if (auto source = weak.lock(); source && ResourceProvider::Discard(source.get(), name)) {
                        LoadFrom(source.get(), name, std::move(onLoaded), true);
                        // Returning here leaves the answer to the second attempt; onLoaded has
                        // been moved away.
                        return;
                    }
                }
                if (onLoaded) onLoaded(std::move(texture));
            }));
}

void TextureLoader::Destroy(TextureRef& texture) {
    if (!texture) return;
    if (texture->IsBuiltIn()) {
        platform::Log::Error("Tried to destroy built-in texture");
        return;
    }
    // Drops only this reference; the texture lives on while another shared_ptr holds it.
    texture.reset();
}

bool TextureLoader::GetResolution(ByteSpan data, int& width, int& height) {
    width = height = 0;
    // The 24 bytes cover a PNG up to the end of its height field (offsets 20 to 23), and they keep
    // data.size() - 8 in the JPEG loop from wrapping.
    if (data.size() < 24) return false;
    if (platform::ImageDecoder::IsJpeg(data)) {
        uint32_t n = 0;
        if (!ReadU16BE(data, 4, n) || n == 0) return false;
        // A JPEG segment length counts its own two bytes but not the marker. The first length sits
        // at offset 4, so a value of 16 puts the next marker at offset 20.
        size_t p = size_t(n) + 4;
        // With p below size - 8, the furthest read, the width at p + 7 and p + 8, stays inside the
        // data.
        while (p < data.size() - 8) {
            uint32_t s = 0;
            if (!ReadU16BE(data, p + 2, s) || s == 0) return false;
            // The mask accepts 0xC0 to 0xC3 and leaves out 0xC4, which marks Huffman tables. After
            // the marker and length comes one precision byte, hence height at p + 5 and width at p
            // + 7.
            if ((data[p + 1] & 0xFC) == 0xC0) { // SOF0..SOF3
                uint32_t h = 0, w = 0;
                if (!ReadU16BE(data, p + 5, h) || !ReadU16BE(data, p + 7, w)) return false;
                width = int(w);
                height = int(h);
                return true;
            }
            // Skips the two marker bytes plus the segment; s is at least 1 here, so the walk moves
            // forward and ends.
            p += 2 + s;
        }
        return false;
    }
    if (platform::ImageDecoder::IsPng(data)) {
        if (!BytesMatch(data, 12, "IHDR")) return false;
        // Read as unsigned and kept within int: PNG sizes are at most 2^31 - 1.
        const uint32_t w = LoadU32BE(data.data() + 16), h = LoadU32BE(data.data() + 20);
        if (w > 0x7FFFFFFFu || h > 0x7FFFFFFFu) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    return false;
}

void TextureLoader::Load(const std::vector<std::string>& paths, std::function<void()> onComplete) {
    if (paths.empty()) {
        result.reset();
        if (onComplete) onComplete();
        return;
    }
    // The guard ties the callback to lifetime_, because the lambda uses this and the answer may
    // come after the loader was destroyed or reset. The texture is stored before onComplete runs,
    // so that callback can read result.
    Load(paths[0], lifetime_.Guard([this, onComplete = std::move(onComplete)](TextureRef texture) {
        result = std::move(texture);
        if (onComplete) onComplete();
    }),
         nullptr);
}

void TextureLoader::Destroy() {
    lifetime_.Renew(); // a load still under way stores nothing
    Destroy(result);
    // The static Destroy leaves the reference in place for a built-in texture, so it is cleared
    // here as well.
    result.reset();
}

} // namespace narravel::player
