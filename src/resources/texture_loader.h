#pragma once
// TextureLoader: picture files from a resource provider into textures.
//
// Two faces: the static Load(name, onLoaded, provider) for single pictures (atlases, UI), and an asset
// loader kind of the batch loader (one instance per requested picture; the texture lives in `result`).
//
// The format is told by the first bytes, tried in this fixed order, and the first match decides (a chosen
// decoder that fails gives no texture; nothing else is tried): fewer than 16 bytes -> none; PNG / JPEG ->
// the engine's decoder; WebP; HEIC (recognised and refused); KTX; DDS; BMP ("BM"); TGA (no signature, so
// last); anything else -> the engine's decoder, which refuses what is neither PNG nor JPEG.
//
// Textures: engine-decoded pictures have no mips and keep no CPU copy; BMP gets computed mips and stays
// readable; DDS and KTX keep the levels their files carry; WebP and TGA have none. Block-compressed data
// (DXT1, DXT5, ETC1, ETC2) that the device cannot sample is decoded to RGBA32 on the CPU first. An
// optional size filter may shrink a texture afterwards (on the GPU; the result has a full mip chain and is
// readable). Every texture is named after the requested path. Main thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/lifetime.h"
#include "platform/gfx/texture.h"
#include "resources/asset_loader.h"
#include "resources/decoded_image.h"
#include "resources/picture_format.h"
#include "resources/resource_provider.h"

namespace narravel::player {

// What the first bytes of a picture file say it is, in the order the loader tests them.
enum class PictureKind : uint8_t { TooShort, Png, Jpeg, WebP, Heic, Ktx, Dds, Bmp, Tga, Unknown };
std::string_view ToString(PictureKind kind);

class TextureLoader : public AssetLoader<platform::Texture> {
public:
    using TextureRef = std::shared_ptr<platform::Texture>;
    using OnLoaded = std::function<void(TextureRef texture)>;
    // Receives the picture's name and its decoded size; may lower either value (at least 1 is kept).
    using SizeFilter = std::function<void(const std::string& name, int32_t& width, int32_t& height)>;

    static inline SizeFilter sizeFilter;

    TextureLoader() = default;
    ~TextureLoader() override;

    // onLoaded is called exactly once with the texture or null, inside this call when the provider answers
    // at once. A null provider means the app-wide one. Bytes that are no picture make the provider drop
    // its stored copy (ResourceProvider::Discard); when it had one, the picture is loaded once more.
    static void Load(const std::string& name, OnLoaded onLoaded, ResourceProvider* provider = nullptr);
    // Releases the caller's reference to a texture made here; the built-in white and black textures are
    // refused with a logged error and left alone.
    static void Destroy(TextureRef& texture);
    // Picture size from a PNG or JPEG header without decoding; false (and 0 x 0) otherwise.
    static bool GetResolution(ByteSpan data, int& width, int& height);

    static PictureKind DetectFormat(ByteSpan data);
    // The completion step on bytes already at hand: detection, decoding, size filter, naming.
    static TextureRef DecodeTexture(ByteSpan data, const std::string& name);
    // Uploads a decoder's output, decoding blocks on the CPU where the device cannot sample them.
    static TextureRef Upload(DecodedImage image, const std::string& name);
    // A w x h copy of the texture made on the GPU (RGBA32, full mip chain, readable); the source is
    // released. The source itself comes back when the copy cannot be made.
    static TextureRef Downscale(TextureRef texture, int width, int height);

    // Asset loader face: loads paths[0] (an empty list gives none), stores it and calls onComplete.
    void Load(const std::vector<std::string>& paths, std::function<void()> onComplete) override;
    void Destroy() override;

private:
    static void LoadFrom(ResourceProvider* provider, const std::string& name, OnLoaded onLoaded, bool retried);
    // Renewed by Destroy and ended with the loader, so a provider that answers late stores nothing.
    platform::Lifetime lifetime_;
};

} // namespace narravel::player
