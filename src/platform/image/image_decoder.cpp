/*
 * Decodes PNG and JPEG data in memory to tightly packed RGBA, choosing the decoder by the leading
 * bytes and not by a file name. Both paths read the header first, check the size against the
 * limits, and only then allocate the output, so a small file claiming a huge picture is refused
 * cheaply. Each failure returns nullopt with the reason in why, and the decoder handles are freed
 * on every path by their unique_ptr.
 */
#include "platform/image/image_decoder.h"

#include <spng.h>
#include <turbojpeg.h>

#include <algorithm>
#include <memory>

namespace narravel::platform {
namespace {

// Callers pass values of at most 32 bits, so the 64-bit product cannot overflow. The pixel limit
// is separate because two sides can each be allowed while their product is too large.
bool SizeAllowed(uint64_t w, uint64_t h, const ImageDecodeLimits& limits) {
    return w >= 1 && h >= 1 && w <= limits.maxSide && h <= limits.maxSide && w * h <= limits.maxPixels;
}

std::string SizeText(uint64_t w, uint64_t h) { return std::to_string(w) + " x " + std::to_string(h); }

struct SpngFree {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
struct TjFree {
    void operator()(void* handle) const { tjDestroy(handle); }
};

} // namespace

bool ImageDecoder::IsPng(std::span<const uint8_t> data) {
    // Only the first four bytes of the signature are compared; the decoder judges the rest. The
    // length test comes first so that short or empty data is never indexed.
    return data.size() >= 4 && data[0] == 0x89 && data[1] == 'P' && data[2] == 'N' && data[3] == 'G';
}

bool ImageDecoder::IsJpeg(std::span<const uint8_t> data) {
    return data.size() >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

std::optional<DecodedPixels> ImageDecoder::Decode(std::span<const uint8_t> data, std::string& why,
                                                  const ImageDecodeLimits& limits) {
    if (IsPng(data)) return DecodePng(data, why, limits);
    if (IsJpeg(data)) return DecodeJpeg(data, why, limits);
    why = "neither a PNG nor a JPEG picture";
    return std::nullopt;
}

std::optional<DecodedPixels> ImageDecoder::DecodePng(std::span<const uint8_t> data, std::string& why,
                                                     const ImageDecodeLimits& limits) {
    std::unique_ptr<spng_ctx, SpngFree> ctx(spng_ctx_new(0));
    if (!ctx) {
        why = "out of memory";
        return std::nullopt;
    }
    // Ancillary chunks (text, ICC profiles) are capped so a file cannot make the decoder hoard memory.
    spng_set_chunk_limits(ctx.get(), 64u << 20, 64u << 20);
    // This bounds each side only; the total pixel count is checked by SizeAllowed once the header
    // is known.
    spng_set_image_limits(ctx.get(), limits.maxSide, limits.maxSide);
    int err = spng_set_png_buffer(ctx.get(), data.data(), data.size());
    spng_ihdr ihdr{};
    if (err == 0) err = spng_get_ihdr(ctx.get(), &ihdr);
    if (err != 0) {
        why = spng_strerror(err);
        return std::nullopt;
    }
    if (!SizeAllowed(ihdr.width, ihdr.height, limits)) {
        why = "unsupported size " + SizeText(ihdr.width, ihdr.height);
        return std::nullopt;
    }
    size_t bytes = 0;
    err = spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &bytes);
    // The buffer must hold exactly four bytes per pixel, for example 24 for a 2 x 3 picture, or
    // the result would not match the width and height handed out.
    if (err != 0 || bytes != size_t(ihdr.width) * ihdr.height * 4) {
        why = err ? spng_strerror(err) : "unexpected decoded size";
        return std::nullopt;
    }
    DecodedPixels out;
    out.width = ihdr.width;
    out.height = ihdr.height;
    out.rgba.resize(bytes);
    // The TRNS flag applies transparency stored in a separate chunk; without it such pictures
    // would come out opaque.
    err = spng_decode_image(ctx.get(), out.rgba.data(), bytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
    if (err != 0) {
        why = spng_strerror(err);
        return std::nullopt;
    }
    return out;
}

std::optional<DecodedPixels> ImageDecoder::DecodeJpeg(std::span<const uint8_t> data, std::string& why,
                                                      const ImageDecodeLimits& limits) {
    // The length is cast to unsigned long below, which is 32 bits wide on some platforms; this
    // bound keeps the cast from cutting it short.
    if (data.size() > 0x7FFFFFFFu) {
        why = "file too large";
        return std::nullopt;
    }
    std::unique_ptr<void, TjFree> tj(tjInitDecompress());
    if (!tj) {
        why = "cannot start the JPEG decoder";
        return std::nullopt;
    }
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(tj.get(), data.data(), static_cast<unsigned long>(data.size()), &w, &h, &subsampling,
                            &colorspace) != 0) {
        why = tjGetErrorStr2(tj.get());
        return std::nullopt;
    }
    if (w <= 0 || h <= 0 || !SizeAllowed(uint64_t(w), uint64_t(h), limits)) {
        // Negative sizes are shown as 0, since converting them to unsigned would print an enormous
        // number.
        why = "unsupported size " + SizeText(uint64_t(std::max(w, 0)), uint64_t(std::max(h, 0)));
        return std::nullopt;
    }
    DecodedPixels out;
    out.width = uint32_t(w);
    out.height = uint32_t(h);
    out.rgba.resize(size_t(w) * size_t(h) * 4);
    // A progressive file with an absurd number of scans is refused instead of decoded for minutes; a
    // corrupt stream is an error rather than a warning so no half-grey picture is handed out.
    const int flags = TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING;
    // A row pitch of w * 4 means no padding between rows, so the picture fills the w * h * 4 bytes
    // exactly.
    if (tjDecompress2(tj.get(), data.data(), static_cast<unsigned long>(data.size()), out.rgba.data(), w, w * 4, h,
                      TJPF_RGBA, flags) != 0) {
        why = tjGetErrorStr2(tj.get());
        return std::nullopt;
    }
    return out;
}

} // namespace narravel::platform
