// Decoding one 2048 x 2048 picture per format, CPU side only (bytes in memory -> pixels in memory), next
// to a reference decoder in the same run: stb_image for BMP, TGA, PNG and JPEG, libwebp's own RGBA decode
// for WebP. Our BMP and TGA decoders are meant to be at least as fast as stb_image.
#include <benchmark/benchmark.h>
#include <spng.h>
#include <turbojpeg.h>
#include <webp/decode.h>
#include <webp/encode.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wshadow"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_ONLY_TGA
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

#include <cstdlib>
#include <vector>

#include "platform/gfx/png_writer.h"
#include "platform/image/image_decoder.h"
#include "resources/block_decoder.h"
#include "resources/bmp_decoder.h"
#include "resources/dds_texture_decoder.h"
#include "resources/ktx_texture_decoder.h"
#include "resources/tga_texture_decoder.h"
#include "resources/webp_texture_decoder.h"
#include "support/paired_bench.h"
#include "support/picture_fixtures.h"

namespace {

using namespace narravel;
using test::Bytes;

// Builds one synthetic 2048 x 2048 picture, encodes it in memory into the various file formats,
// and times how long decoders take to turn those bytes back into pixels. The DDS file is the
// exception: its blocks are generated directly, not made from the picture. Run holds the timing
// loop, with Ours, Stb and WebPOwn adapting a decoder to it; the _Vs benchmarks instead hand two
// callables to test::PairedRun. Files live in function-local statics set up ahead of the loop, so
// encoding stays out of the measured time.
constexpr int kSide = 2048;

// A photo-like picture: smooth gradients with a little noise, so the compressed formats have realistic
// sizes. RGBA, top row first.
const std::vector<platform::Color32>& Picture() {
    // Built on the first call and shared afterwards. The seed is fixed, so two benchmarks that
    // encode the same format separately still start from identical pixels.
    static const std::vector<platform::Color32> px = [] {
        std::vector<platform::Color32> v(size_t(kSide) * kSide);
        uint32_t seed = 12345;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) {
                // A linear congruential step; the unsigned multiplication wraps modulo 2^32 by
                // definition, so no masking is needed.
                seed = seed * 1664525u + 1013904223u;
                // The top four bits give 0 to 15, so n lies between -8 and 7. The high bits are
                // used because the low bits of such a generator repeat after short periods.
                const int n = int(seed >> 28) - 8;
                // Without the clamp, dark and bright edges would wrap in uint8_t: value 0 with
                // noise -8 would become 248 instead of 0.
                auto c = [&](int v0) { return uint8_t(std::clamp(v0 + n, 0, 255)); };
                // The four channels of a pixel share the same noise value. Before noise, red at x
                // = 2047 is 2047 * 255 / 2048 = 254, and alpha falls from 255 at the left edge to
                // 255 - 127 = 128 at the right, so the alpha channel carries real data.
                v[size_t(y) * kSide + x] = {c(x * 255 / kSide), c(y * 255 / kSide), c(((x + y) / 16) % 256),
                                            c(255 - x / 16)};
            }
        return v;
    }();
    return px;
}

// The picture's pixels as stored bottom row first, `bpp` bytes each, B G R (A), rows padded to `align`.
Bytes BottomUpBgr(int bpp, int align) {
    const auto& px = Picture();
    // Rounds the row length up to a multiple of align. At this width 24-bit rows take 6144 bytes,
    // already a multiple of 4, so padding would first appear with another kSide: a 5-pixel row of
    // 15 bytes would become 16.
    const size_t row = (size_t(kSide) * bpp + align - 1) / align * align;
    Bytes out(row * kSide, 0);
    for (int y = 0; y < kSide; ++y) {
        // Flips the picture vertically: source row 0 lands in stored row 2047. Stepping by the
        // padded row length keeps any padding bytes at the zero they were filled with.
        uint8_t* d = out.data() + size_t(kSide - 1 - y) * row;
        for (int x = 0; x < kSide; ++x, d += bpp) {
            const platform::Color32 c = px[size_t(y) * kSide + x];
            d[0] = c.b, d[1] = c.g, d[2] = c.r;
            if (bpp == 4) d[3] = c.a;
        }
    }
    return out;
}

// Takes bits per pixel, while BottomUpBgr wants bytes, hence the division by 8. The alignment of 4
// is BMP's rule that stored rows are a multiple of four bytes.
Bytes Bmp(int bpp) {
    test::BmpSpec s;
    s.width = s.height = kSide;
    s.bitsPerPixel = uint16_t(bpp);
    s.pixelData = BottomUpBgr(bpp / 8, 4);
    return test::MakeBmp(s);
}

// 8-bit indexed: a 256-entry grey-ramp palette, index from the picture's green channel.
Bytes Bmp8() {
    test::BmpSpec s;
    s.width = s.height = kSide;
    s.bitsPerPixel = 8;
    // Red, green and blue are equal in an entry (128 gives 0x808080), so the order of the colour
    // bytes cannot affect the result.
    for (uint32_t i = 0; i < 256; ++i)
        s.palette.push_back(i << 16 | i << 8 | i);
    const auto& px = Picture();
    // One byte per pixel without padding is valid here because 2048 is a multiple of 4; another
    // width would need padded rows as in BottomUpBgr.
    s.pixelData.resize(size_t(kSide) * kSide);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            s.pixelData[size_t(kSide - 1 - y) * kSide + x] = px[size_t(y) * kSide + x].g;
    return test::MakeBmp(s);
}

Bytes Tga(int bpp, bool rle) {
    test::TgaSpec s;
    s.width = s.height = kSide;
    s.pixelDepth = uint8_t(bpp);
    // In TGA, type 2 is uncompressed true colour and type 10 is the same with run-length packets.
    s.imageType = rle ? 10 : 2;
    // TGA rows are not padded, so the alignment is 1.
    s.pixelData = BottomUpBgr(bpp / 8, 1);
    // Packets count whole pixels, not bytes, so the encoder needs the pixel size. Noise is drawn
    // anew for each pixel, which makes equal neighbours uncommon and long runs rare.
    if (rle) s.pixelData = test::TgaRunLengthEncode(s.pixelData, bpp / 8);
    return test::MakeTga(s);
}

Bytes Png() { return platform::EncodePng(kSide, kSide, Picture()); }

Bytes Jpeg() {
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // With out null and size 0 the library allocates the output buffer itself. The input pitch is
    // kSide * 4 bytes; JPEG has no alpha, so that channel is dropped. Quality is 90 with chroma
    // halved in both directions.
    tjCompress2(tj, reinterpret_cast<const unsigned char*>(Picture().data()), kSide, kSide * 4, kSide, TJPF_RGBA, &out,
                &size, TJSAMP_420, 90, 0);
    // Copied first, because the buffer belongs to libjpeg-turbo and goes back through tjFree.
    Bytes file(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return file;
}

Bytes WebP(bool lossless) {
    uint8_t* out = nullptr;
    const auto* rgba = reinterpret_cast<const uint8_t*>(Picture().data());
    // Both encoders allocate the output and return its size in bytes. The stride is in bytes too,
    // and the lossy one takes an extra quality factor, here 85.
    size_t n = lossless ? WebPEncodeLosslessRGBA(rgba, kSide, kSide, kSide * 4, &out)
                        : WebPEncodeRGBA(rgba, kSide, kSide, kSide * 4, 85, &out);
    Bytes file(out, out + n);
    WebPFree(out);
    return file;
}

Bytes Dxt1Dds() {
    test::DdsSpec s;
    s.width = s.height = kSide;
    Bytes blocks;
    // 512 x 512 blocks of 8 bytes make 2 MiB, one eighth of the 16 MiB the picture takes as RGBA.
    blocks.reserve(size_t(kSide / 4) * (kSide / 4) * 8);
    for (int i = 0; i < (kSide / 4) * (kSide / 4); ++i) {
        // Deriving the values from i makes the blocks vary while staying the same from run to run.
        // The casts keep the low 16 bits: i = 1 gives 7 and, from -26, 65510.
        auto b = test::Dxt1Block(uint16_t(i * 7), uint16_t(~i * 13), uint32_t(i) * 2654435761u);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    s.data = std::move(blocks);
    return test::MakeDds(s);
}

void Report(benchmark::State& state, const Bytes& file) {
    // Items are decoded pixels, 4,194,304 per iteration whatever the file's size, so rates can be
    // compared across formats.
    state.SetItemsProcessed(state.iterations() * int64_t(kSide) * kSide);
    state.counters["file_MiB"] = double(file.size()) / (1 << 20);
}

// decode must return true on success. A failure marks the benchmark as an error and leaves the
// loop at once, so no rate is reported for a broken decode.
template <class F> void Run(benchmark::State& state, const Bytes& file, F decode) {
    for (auto _ : state) {
        bool ok = decode(file);
        if (!ok) {
            state.SkipWithError("decode failed");
            return;
        }
    }
    Report(state, file);
}

void Stb(benchmark::State& state, const Bytes& file) {
    Run(state, file, [](const Bytes& f) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA output whatever the file holds, so 24-bit and palette files
        // are expanded as well; n receives the file's own channel count.
        stbi_uc* px = stbi_load_from_memory(f.data(), int(f.size()), &w, &h, &n, 4);
        benchmark::DoNotOptimize(px);
        // Evaluated before the buffer is released. The width check also rejects a decode that
        // succeeded with the wrong dimensions.
        bool ok = px && w == kSide;
        stbi_image_free(px);
        return ok;
    });
}

template <class Decoder> void Ours(benchmark::State& state, const Bytes& file, Decoder decoder) {
    Run(state, file, [&](const Bytes& f) {
        // The result is destroyed when the lambda returns, so freeing the pixels is part of the
        // measured time, just as stbi_image_free is in Stb.
        auto image = decoder(f);
        benchmark::DoNotOptimize(image);
        return image.has_value();
    });
}

auto BmpLoad = [](const Bytes& f) { return player::BmpDecoder::Load(f); };
auto TgaLoad = [](const Bytes& f) { return player::TgaTextureDecoder::Load(f); };

void BM_Bmp24_Ours(benchmark::State& s) {
    // Initialised once even if the benchmark library calls the function several times while it
    // settles on an iteration count.
    static Bytes f = Bmp(24);
    Ours(s, f, BmpLoad);
}
void BM_Bmp24_Stb(benchmark::State& s) {
    static Bytes f = Bmp(24);
    Stb(s, f);
}
void BM_Bmp32_Ours(benchmark::State& s) {
    static Bytes f = Bmp(32);
    Ours(s, f, BmpLoad);
}
void BM_Bmp32_Stb(benchmark::State& s) {
    static Bytes f = Bmp(32);
    Stb(s, f);
}
void BM_Bmp8_Ours(benchmark::State& s) {
    static Bytes f = Bmp8();
    Ours(s, f, BmpLoad);
}
void BM_Bmp8_Stb(benchmark::State& s) {
    static Bytes f = Bmp8();
    Stb(s, f);
}
void BM_Tga24_Ours(benchmark::State& s) {
    static Bytes f = Tga(24, false);
    Ours(s, f, TgaLoad);
}
void BM_Tga24_Stb(benchmark::State& s) {
    static Bytes f = Tga(24, false);
    Stb(s, f);
}
void BM_Tga32_Ours(benchmark::State& s) {
    static Bytes f = Tga(32, false);
    Ours(s, f, TgaLoad);
}
void BM_Tga32_Stb(benchmark::State& s) {
    static Bytes f = Tga(32, false);
    Stb(s, f);
}
void BM_Tga32Rle_Ours(benchmark::State& s) {
    static Bytes f = Tga(32, true);
    Ours(s, f, TgaLoad);
}
void BM_Tga32Rle_Stb(benchmark::State& s) {
    static Bytes f = Tga(32, true);
    Stb(s, f);
}

void BM_Png_Ours(benchmark::State& s) {
    static Bytes f = Png();
    Ours(s, f, [](const Bytes& b) {
        std::string why;
        return platform::ImageDecoder::DecodePng(b, why);
    });
}
void BM_Png_Stb(benchmark::State& s) {
    static Bytes f = Png();
    Stb(s, f);
}
void BM_Jpeg_Ours(benchmark::State& s) {
    static Bytes f = Jpeg();
    Ours(s, f, [](const Bytes& b) {
        std::string why;
        return platform::ImageDecoder::DecodeJpeg(b, why);
    });
}
void BM_Jpeg_Stb(benchmark::State& s) {
    static Bytes f = Jpeg();
    Stb(s, f);
}

void WebPOwn(benchmark::State& s, const Bytes& f) {
    Run(s, f, [](const Bytes& b) {
        int w = 0, h = 0;
        // libwebp allocates a fresh buffer on each call, so allocation and release count towards
        // its time.
        uint8_t* px = WebPDecodeRGBA(b.data(), b.size(), &w, &h);
        benchmark::DoNotOptimize(px);
        WebPFree(px);
        return px != nullptr;
    });
}
void BM_WebPLossy_Ours(benchmark::State& s) {
    static Bytes f = WebP(false);
    Ours(s, f, [](const Bytes& b) { return player::WebPTextureDecoder::Load(b); });
}
void BM_WebPLossy_Libwebp(benchmark::State& s) {
    static Bytes f = WebP(false);
    WebPOwn(s, f);
}
void BM_WebPLossless_Ours(benchmark::State& s) {
    static Bytes f = WebP(true);
    Ours(s, f, [](const Bytes& b) { return player::WebPTextureDecoder::Load(b); });
}
void BM_WebPLossless_Libwebp(benchmark::State& s) {
    static Bytes f = WebP(true);
    WebPOwn(s, f);
}

// Our decoders against the library each wraps, alone, on the same file in the same run (libspng and
// libturbojpeg into a caller's buffer, libwebp's own RGBA decode): the ratio is what our path costs on top.
void BM_Png_VsLibspng(benchmark::State& s) {
    static Bytes f = Png();
    // Allocated once and reused, so the libspng side pays for no output allocation. It must hold
    // width x height x 4 bytes, 16 MiB here.
    static std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    test::PairedRun(
        s,
        [] {
            std::string why;
            auto px = platform::ImageDecoder::DecodePng(f, why);
            benchmark::DoNotOptimize(px);
            return px.has_value();
        },
        [] {
            // A context serves a single image, so a new one is made for each decode and its setup
            // is part of the library's time.
            spng_ctx* ctx = spng_ctx_new(0);
            spng_set_png_buffer(ctx, f.data(), f.size());
            // Asks for 8-bit RGBA with any tRNS transparency applied; the call returns 0 on
            // success.
            const int err = spng_decode_image(ctx, out.data(), out.size(), SPNG_FMT_RGBA8, SPNG_DECODE_TRNS);
            spng_ctx_free(ctx);
            benchmark::DoNotOptimize(out.data());
            return err == 0;
        });
}
void BM_Jpeg_VsTurbojpeg(benchmark::State& s) {
    static Bytes f = Jpeg();
    static std::vector<uint8_t> out(size_t(kSide) * kSide * 4);
    test::PairedRun(
        s,
        [] {
            std::string why;
            auto px = platform::ImageDecoder::DecodeJpeg(f, why);
            benchmark::DoNotOptimize(px);
            return px.has_value();
        },
        [] {
            tjhandle tj = tjInitDecompress();
            int w = 0, h = 0, sub = 0, cs = 0;
            // The header is read first because the decompression call below takes its width, pitch
            // and height from it.
            tjDecompressHeader3(tj, f.data(), f.size(), &w, &h, &sub, &cs);
            // The flags make the library give up on an excessive number of progressive scans and
            // stop at the first warning instead of carrying on with damaged data.
            const int err = tjDecompress2(tj, f.data(), f.size(), out.data(), w, w * 4, h, TJPF_RGBA,
                                          TJFLAG_LIMITSCANS | TJFLAG_STOPONWARNING);
            tjDestroy(tj);
            benchmark::DoNotOptimize(out.data());
            return err == 0;
        });
}
// Shared by the lossy and lossless pairs. The file is a parameter here, not a local static, so the
// lambdas have to capture it; the reference stays valid because the callers pass statics.
void WebPVsLibwebp(benchmark::State& s, const Bytes& f) {
    test::PairedRun(
        s,
        [&] {
            auto image = player::WebPTextureDecoder::Load(f);
            benchmark::DoNotOptimize(image);
            return image.has_value();
        },
        [&] {
            int w = 0, h = 0;
            uint8_t* px = WebPDecodeRGBA(f.data(), f.size(), &w, &h);
            benchmark::DoNotOptimize(px);
            WebPFree(px);
            return px != nullptr;
        });
}
void BM_WebPLossy_VsLibwebp(benchmark::State& s) {
    static Bytes f = WebP(false);
    WebPVsLibwebp(s, f);
}
void BM_WebPLossless_VsLibwebp(benchmark::State& s) {
    static Bytes f = WebP(true);
    WebPVsLibwebp(s, f);
}

void BM_DdsDxt1_Ours(benchmark::State& s) {
    static Bytes f = Dxt1Dds();
    Ours(s, f, [](const Bytes& b) { return player::DdsTextureDecoder::Load(b, -1); });
}
// The fallback for devices without S3TC: the blocks decoded to RGBA on the CPU.
void BM_DdsDxt1_CpuBlocks(benchmark::State& s) {
    static Bytes f = Dxt1Dds();
    // Loaded once outside the loop, so parsing the DDS file is not part of this figure.
    static auto image = player::DdsTextureDecoder::Load(f, -1);
    // The callable ignores the bytes it is given and works on the loaded image; the file is passed
    // so that Report can fill in file_MiB.
    Run(s, f, [](const Bytes&) {
        auto rgba = player::BlockDecoder::ToRgba32(*image);
        benchmark::DoNotOptimize(rgba);
        return rgba.has_value();
    });
}

} // namespace

// Registration order is the order of the output, so our decoder and its reference appear on
// neighbouring lines. The unit affects only how times are shown.
BENCHMARK(BM_Bmp24_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp24_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp32_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp32_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp8_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Bmp8_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga24_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga24_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga32_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga32_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga32Rle_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Tga32Rle_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Png_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_Stb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPLossy_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPLossy_Libwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPLossless_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPLossless_Libwebp)->Unit(benchmark::kMillisecond);
// These need no neighbouring reference entry, since both sides run within the one benchmark.
BENCHMARK(BM_Png_VsLibspng)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Jpeg_VsTurbojpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPLossy_VsLibwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WebPLossless_VsLibwebp)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DdsDxt1_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DdsDxt1_CpuBlocks)->Unit(benchmark::kMillisecond);
