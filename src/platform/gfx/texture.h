#pragma once
// Texture: a 2D picture on the GPU, made from raw pixels in one of the TextureFormat layouts.
//
// Create() checks the size against the device's maximum texture size and the data length against the
// format; block-compressed formats are uploaded only when the device supports them, otherwise the result
// is UnsupportedFormat (not logged: the loader decodes on the CPU and tries again with RGBA32). Every
// other refusal is logged as an error. A texture made with `readable` keeps an RGBA32 copy in memory for
// GetPixel/GetPixels32. White() and Black() are shared 4x4 built-ins, made on first use per device and never released.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/gfx/texture_format.h"

namespace narravel::platform {

enum class TextureWrapMode : uint8_t { Repeat, Clamp, Mirror };
enum class FilterMode : uint8_t { Point, Bilinear, Trilinear };

enum class TextureResult : uint8_t {
    Ok,
    NoDevice,          // no render device exists
    InvalidSize,       // zero or absurd width/height, or a mip count the size cannot have
    TooLarge,          // larger than the device's maximum texture size
    DataTooShort,      // fewer bytes than the format and size need
    UnsupportedFormat, // compressed format the device cannot sample: decode on the CPU instead
    DeviceError,       // the driver refused the upload
};
const char* ToString(TextureResult result);

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
    TextureFormat format = TextureFormat::RGBA32;
    int mipCount = 1;          // levels present in the data, largest first
    bool generateMips = false; // build the rest of the chain on the GPU (uncompressed formats only)
    bool readable = false;     // keep an RGBA32 copy in memory (uncompressed formats only)
    bool topRowFirst = false;  // data rows run top to bottom (as PNG/JPEG decoders give them); uncompressed only
    TextureWrapMode wrapMode = TextureWrapMode::Repeat;
    FilterMode filterMode = FilterMode::Bilinear;
    std::string name;
};

class Texture;
struct TextureCreation {
    std::shared_ptr<Texture> texture; // null unless result is Ok
    TextureResult result = TextureResult::Ok;
};

class Texture {
public:
    static TextureCreation Create(const TextureDesc& desc, std::span<const uint8_t> data);
    // Convenience for tests and generated pictures: RGBA32, row 0 at the bottom (GL convention, as
    // texture coordinate v = 0). Null (logged) on failure.
    static std::shared_ptr<Texture> FromPixels32(uint32_t width, uint32_t height, std::span<const Color32> pixels,
                                                 bool readable = false);
    static std::shared_ptr<Texture> White();
    static std::shared_ptr<Texture> Black();

    virtual ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Replaces level 0 of an uncompressed texture of one level with new pixels of its own size and format
    // (row 0 at the bottom), e.g. the frames of a video; a readable texture's copy follows. False (not
    // logged) for a compressed or mipmapped texture, short data or a lost device.
    bool UpdatePixels(std::span<const uint8_t> data);

    int width() const { return width_; }
    int height() const { return height_; }
    TextureFormat format() const { return format_; }
    int mipCount() const { return mipCount_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    TextureWrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(TextureWrapMode mode);
    FilterMode filterMode() const { return filter_; }
    void SetFilterMode(FilterMode mode);

    bool IsReadable() const { return !pixels_.empty(); }
    // Pixel (x, y) with y = 0 at the bottom; clamped to the picture. Opaque black when not readable.
    Color32 GetPixel(int x, int y) const;
    const std::vector<Color32>& GetPixels32() const { return pixels_; }

    uint32_t NativeHandle() const { return handle_; }
    bool IsBuiltIn() const { return builtIn_; }

    // For memory statistics: every texture alive right now (pictures, glyph pages, render targets, video
    // frames), what its levels take on the device (from size and format) and what its readable copy takes.
    static std::vector<const Texture*> Live();
    virtual size_t DeviceBytes() const;
    size_t ReadableBytes() const { return pixels_.size() * sizeof(Color32); }

protected:
    Texture();
    void ApplySampling();

    uint32_t handle_ = 0;
    uint32_t generation_ = 0;
    int width_ = 0, height_ = 0;
    int mipCount_ = 1;
    TextureFormat format_ = TextureFormat::RGBA32;
    TextureWrapMode wrap_ = TextureWrapMode::Repeat;
    FilterMode filter_ = FilterMode::Bilinear;
    bool builtIn_ = false;
    std::string name_;
    std::vector<Color32> pixels_;
};

// Converts one level of an uncompressed format to RGBA32 (row order unchanged). Empty when the data is
// short or the format is block-compressed.
std::vector<Color32> ConvertToRGBA32(TextureFormat format, uint32_t width, uint32_t height,
                                     std::span<const uint8_t> data);

} // namespace narravel::platform
