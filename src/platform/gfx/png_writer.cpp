/*
 * Turns RGBA pixels into a PNG with libspng and stores it. A capture reads the screen, then passes
 * through WritePng, which has EncodePng build the whole picture in memory before any file is
 * opened. Failures come back as an empty vector or false.
 */
#include "platform/gfx/png_writer.h"

#include <spng.h>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "platform/core/log.h"
#include "platform/gfx/graphics.h"
#include "platform/gfx/render_device.h"

namespace narravel::platform {

std::vector<uint8_t> EncodePng(int width, int height, std::span<const Color32> pixels) {
    // The product is taken in size_t because 50000 x 50000 already exceeds int.
    if (width <= 0 || height <= 0 || pixels.size() != size_t(width) * size_t(height)) return {};
    std::unique_ptr<spng_ctx, decltype(&spng_ctx_free)> ctx(spng_ctx_new(SPNG_CTX_ENCODER), spng_ctx_free);
    if (!ctx) return {};
    // Must be set before encoding, as it gives the encoder somewhere to write.
    spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1);
    // One filter for every row rather than trying each: half the time for about the same size.
    spng_set_option(ctx.get(), SPNG_FILTER_CHOICE, SPNG_FILTER_CHOICE_PAETH);
    spng_ihdr ihdr{};
    ihdr.width = uint32_t(width);
    ihdr.height = uint32_t(height);
    ihdr.bit_depth = 8;
    ihdr.color_type = SPNG_COLOR_TYPE_TRUECOLOR_ALPHA;
    spng_set_ihdr(ctx.get(), &ihdr);
    // SPNG_FMT_PNG means the pixels already have the header's layout, four bytes each; finalising
    // writes the closing chunk.
    int err = spng_encode_image(ctx.get(), pixels.data(), pixels.size() * sizeof(Color32), SPNG_FMT_PNG,
                                SPNG_ENCODE_FINALIZE);
    if (err) {
        Log::Error(std::string("Unable to encode PNG: ") + spng_strerror(err));
        return {};
    }
    size_t size = 0;
    void* buf = spng_get_png_buffer(ctx.get(), &size, &err);
    if (!buf) return {};
    std::vector<uint8_t> out(static_cast<uint8_t*>(buf), static_cast<uint8_t*>(buf) + size);
    // The library hands this buffer to the caller, so freeing the context does not release it.
    free(buf);
    return out;
}

bool WritePng(const std::string& path, int width, int height, std::span<const Color32> pixels) {
    auto png = EncodePng(width, height, pixels);
    if (png.empty()) {
        Log::Error("Unable to write PNG " + path + ": bad picture");
        return false;
    }
    std::error_code ec;
    auto parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent. An error here is not reported by itself; it shows when the
    // open fails.
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        Log::Error("Unable to write PNG " + path + ": cannot open the file");
        return false;
    }
    bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose stands first so that it runs even after a short write. It also flushes, so a full
    // disk may only show here.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) Log::Error("Unable to write PNG " + path + ": write failed");
    return ok;
}

bool CaptureScreenToPng(const std::string& path) {
    RenderDevice* d = RenderDevice::Current();
    if (!d) {
        Log::Error("Unable to capture " + path + ": no render device");
        return false;
    }
    auto pixels = Graphics::ReadScreenPixels();
    return WritePng(path, d->ScreenWidth(), d->ScreenHeight(), pixels);
}

} // namespace narravel::platform
