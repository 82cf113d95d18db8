// The texture loader on real textures: every format road ends in pixels read back from the device.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <webp/encode.h>

#include <map>

#include "platform/gfx/graphics.h"
#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_texture.h"
#include "platform/gfx_test_support.h"
#include "platform/image/image_decoder.h"
#include "resources/asset_batch_loader.h"
#include "resources/texture_loader.h"
#include "support/log_capture.h"
#include "support/memory_provider.h"
#include "support/picture_fixtures.h"

namespace narravel::player {
namespace {

using platform::Color32;
using platform::Texture;
using platform::TextureFormat;
using test::Bytes;

using test::MemoryProvider;

// The texture's pixels as the device samples them, row 0 = the bottom row.
std::vector<Color32> ReadBack(const Texture& t) {
    // Textures made by the loader are often not readable on the CPU, so the pixels are fetched by
    // drawing the texture into a temporary target and reading that. The target is a pooled one and
    // has to be given back before returning.
    auto rt = platform::RenderTexture::GetTemporary(t.width(), t.height());
    platform::Graphics::Blit(&t, rt.get());
    std::vector<Color32> top = rt->ReadPixels();
    platform::RenderTexture::ReleaseTemporary(rt);
    std::vector<Color32> bottom(top.size());
    // ReadPixels gives the top row first, so the rows are turned over here. With height 2, row 0
    // of the result comes from row 1 of the read pixels.
    for (int y = 0; y < t.height(); ++y)
        std::copy_n(top.begin() + size_t(t.height() - 1 - y) * t.width(), t.width(),
                    bottom.begin() + size_t(y) * t.width());
    return bottom;
}

// Packs each pixel with red in the highest byte and alpha in the lowest, so opaque blue (0, 0,
// 255, 255) becomes 0x0000FFFF and can be compared with kBottomFirst.
std::vector<uint32_t> Words(const std::vector<Color32>& px) {
    std::vector<uint32_t> w;
    for (Color32 c : px)
        w.push_back(uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a);
    return w;
}

// A 2 x 2 picture, top row first: red, green / blue, white (alpha as given).
std::vector<Color32> TopFirst(uint8_t alpha = 255) {
    return {{255, 0, 0, alpha}, {0, 255, 0, alpha}, {0, 0, 255, alpha}, {255, 255, 255, alpha}};
}
// The same as the device holds it (bottom row first).
const std::vector<uint32_t> kBottomFirst = {0x0000FFFF, 0xFFFFFFFF, 0xFF0000FF, 0x00FF00FF};

Bytes Png(int w, int h, const std::vector<Color32>& topFirst) { return platform::EncodePng(w, h, topFirst); }

// The picture is one flat colour, and the alpha of fill is dropped because JPEG has none. Quality
// 95 without chroma subsampling keeps the decoded colour close to fill, though not exactly equal.
Bytes Jpeg(int w, int h, Color32 fill, bool progressive) {
    std::vector<uint8_t> rgb;
    for (int i = 0; i < w * h; ++i)
        rgb.insert(rgb.end(), {fill.r, fill.g, fill.b});
    tjhandle tj = tjInitCompress();
    // A null pointer with size 0 makes TurboJPEG allocate the output itself, so the bytes are
    // copied into file first and the buffer then goes back through tjFree.
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(tj, rgb.data(), w, w * 3, h, TJPF_RGB, &out, &size, TJSAMP_444, 95,
                progressive ? TJFLAG_PROGRESSIVE : 0);
    Bytes file(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    return file;
}

// Lossless encoding lets the result be compared exactly. The library allocates out, which must be
// released with WebPFree after the copy. The cast relies on Color32 being four bytes in R, G, B, A
// order.
Bytes LosslessWebP(int w, int h, const std::vector<Color32>& topFirst) {
    uint8_t* out = nullptr;
    size_t n = WebPEncodeLosslessRGBA(reinterpret_cast<const uint8_t*>(topFirst.data()), w, h, w * 4, &out);
    Bytes file(out, out + n);
    WebPFree(out);
    return file;
}

Bytes Bmp24() { // bottom row first, B G R, rows padded to 8 bytes
    test::BmpSpec s;
    s.width = 2;
    s.height = 2;
    // Blue, white and two padding bytes, then red, green and two padding bytes: 2 x 3 = 6 colour
    // bytes rounded up to 8 in each row.
    s.pixelData = {255, 0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 255, 0, 0, 0};
    return test::MakeBmp(s);
}

Bytes Tga32() { // bottom row first, B G R A
    test::TgaSpec s;
    s.width = 2;
    s.height = 2;
    s.pixelDepth = 32;
    s.pixelData = {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255};
    return test::MakeTga(s);
}

// Builds a square picture of solid red blocks. The size has to be a multiple of 4, since size / 4
// blocks are written along each side: size 8 gives 2 x 2 = 4 blocks.
Bytes Dxt1(uint32_t size = 4) {
    test::DdsSpec s;
    s.width = s.height = size;
    auto block = test::Dxt1Block(0xF800, 0x001F, 0); // all pixels colour 0: red
    for (uint32_t i = 0; i < (size / 4) * (size / 4); ++i)
        s.data.insert(s.data.end(), block.begin(), block.end());
    return test::MakeDds(s);
}

Bytes KtxRgb() { // 2 x 2 GL_RGB, rows padded to 8 bytes, bottom row first
    test::KtxSpec s;
    s.glInternalFormat = 0x1907;
    s.width = s.height = 2;
    // The same picture as in Bmp24, but in R, G, B order: blue, white, padding, then red, green,
    // padding.
    s.levels = {{0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0}};
    return test::MakeKtx(s);
}

class TextureLoaderTest : public ::testing::Test {
protected:
    // Without a device nothing here can run. A fatal failure in SetUp makes gtest skip the test
    // body, so the tests use the device without checking it again.
    void SetUp() override {
        ASSERT_NE(test::SharedDevice(), nullptr);
        provider = std::make_shared<MemoryProvider>();
    }
    // Both of these are static and outlive a test. The filter in SizeFilter captures locals by
    // reference, so leaving it set would let a later load call into a dead stack frame.
    void TearDown() override {
        TextureLoader::sizeFilter = nullptr;
        ResourceProvider::SetProvider(nullptr);
    }
    // Stores the bytes under the name and loads them through this fixture's own provider, passed
    // explicitly, so the process-wide provider need not be set. The callback writes to locals, so
    // it has to run before Load returns; the count checks that it ran exactly once.
    TextureLoader::TextureRef LoadFile(const Bytes& file, const std::string& name = "pic") {
        provider->files[name] = file;
        TextureLoader::TextureRef got;
        int calls = 0;
        TextureLoader::Load(
            name, [&](TextureLoader::TextureRef t) { got = std::move(t), ++calls; }, provider.get());
        EXPECT_EQ(calls, 1);
        return got;
    }
    std::shared_ptr<MemoryProvider> provider;
};

// One file and what the loader must make of it: kind is the answer of DetectFormat on the raw
// bytes, format is what the finished texture holds. Among the cases listed below only the BMP is
// readable, and it also has a mip chain: 2 x 2 and 1 x 1, so 2 levels.
struct FormatCase {
    const char* name;
    Bytes file;
    PictureKind kind;
    TextureFormat format;
    bool readable;
    int mips;
};
// gtest finds this overload by argument lookup and prints the name in place of a byte dump of the
// whole parameter.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class TextureLoaderFormatTest : public TextureLoaderTest, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(TextureLoaderFormatTest, DecodesToDevicePixels) {
    const FormatCase& c = GetParam();
    EXPECT_EQ(TextureLoader::DetectFormat(c.file), c.kind);
    // The extension says nothing about the format, so the decoder has to be picked by content
    // alone.
    auto t = LoadFile(c.file, "pictures/a.bin");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name(), "pictures/a.bin");
    EXPECT_EQ(t->format(), c.format);
    EXPECT_EQ(t->IsReadable(), c.readable);
    EXPECT_EQ(t->mipCount(), c.mips);
    // Every case holds the same four pixels in a lossless format, so one exact expected value
    // serves them all. A swapped channel or an upside-down picture would show up here.
    EXPECT_EQ(Words(ReadBack(*t)), kBottomFirst);
}

// The case name becomes part of the test name, so it has to be unique within the suite and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Formats, TextureLoaderFormatTest,
    ::testing::Values(FormatCase{"Png", Png(2, 2, TopFirst()), PictureKind::Png, TextureFormat::RGBA32, false, 1},
                      FormatCase{"WebP", LosslessWebP(2, 2, TopFirst()), PictureKind::WebP, TextureFormat::RGBA32,
                                 false, 1},
                      FormatCase{"Bmp", Bmp24(), PictureKind::Bmp, TextureFormat::RGBA32, true, 2},
                      FormatCase{"Tga", Tga32(), PictureKind::Tga, TextureFormat::BGRA32, false, 1},
                      FormatCase{"Ktx", KtxRgb(), PictureKind::Ktx, TextureFormat::RGB24, false, 1}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TextureLoaderTest, JpegBaselineAndProgressive) {
    for (bool progressive : {false, true}) {
        auto t = LoadFile(Jpeg(16, 8, {200, 40, 40, 255}, progressive));
        ASSERT_TRUE(t) << progressive;
        EXPECT_EQ(t->width(), 16);
        EXPECT_EQ(t->height(), 8);
        EXPECT_FALSE(t->IsReadable());
        // JPEG is lossy, so the colour may be off by a few steps. One pixel is enough because the
        // picture is flat.
        EXPECT_TRUE(test::Near(ReadBack(*t)[0], {200, 40, 40, 255}, 4));
    }
}

// The loader compares an 8 x 8 result with the size in the file's header, so genuine pictures of
// that size must still pass, in PNG and in both kinds of JPEG.
TEST_F(TextureLoaderTest, EightByEightPicturesLoad) {
    EXPECT_TRUE(LoadFile(Png(8, 8, std::vector<Color32>(64, {1, 2, 3, 255}))));
    EXPECT_TRUE(LoadFile(Jpeg(8, 8, {90, 90, 90, 255}, false)));
    EXPECT_TRUE(LoadFile(Jpeg(8, 8, {90, 90, 90, 255}, true)));
}

TEST_F(TextureLoaderTest, Dxt1DecodedOnTheCpuWhenTheDeviceLacksIt) {
    platform::RenderDevice* device = test::SharedDevice();
    platform::DeviceCaps caps = device->Caps();
    caps.dxt1 = caps.dxt5 = false;
    // The device is shared by the tests, so the changed caps must last no longer than the load.
    // They are restored before the first ASSERT, which would otherwise leave the function with the
    // override still in place.
    device->OverrideCaps(caps);
    auto t = LoadFile(Dxt1(8));
    device->RestoreCaps();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32);
    // An 8 x 8 picture has four blocks, and going over all 64 pixels shows that each was decoded
    // and put in its place.
    for (Color32 c : ReadBack(*t))
        EXPECT_TRUE(test::Near(c, {255, 0, 0, 255}));
}

TEST_F(TextureLoaderTest, EtcDecodedOnTheCpuWhenTheDeviceLacksIt) {
    // An ETC2 RGBA8 block: EAC alpha base 128 with multiplier 0, colour in individual mode 0x8 / table 0,
    // indices 0: every pixel (138, 138, 138, 128).
    test::KtxSpec s;
    s.glInternalFormat = 0x9278;
    s.width = s.height = 4;
    // The nibble 8 widens to 0x88 = 136, and index 0 of table 0 adds 2, which gives 138. With
    // multiplier 0 the alpha stays at its base of 128.
    s.levels = {{128, 0, 0, 0, 0, 0, 0, 0, 0x88, 0x88, 0x88, 0, 0, 0, 0, 0}};
    platform::RenderDevice* device = test::SharedDevice();
    platform::DeviceCaps caps = device->Caps();
    // Both flags are cleared, so the decoder on the CPU is the one road left for this file.
    caps.etc1 = caps.etc2 = false;
    device->OverrideCaps(caps);
    auto t = LoadFile(test::MakeKtx(s));
    device->RestoreCaps();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->format(), TextureFormat::RGBA32);
    for (Color32 c : ReadBack(*t))
        EXPECT_TRUE(test::Near(c, {138, 138, 138, 128}, 1));
}

TEST_F(TextureLoaderTest, Dxt1UploadedAsItIsWhenSupported) {
    // Support depends on the machine, so the test is skipped there and does not fail; the CPU road
    // has its own test above.
    if (!test::SharedDevice()->SupportsTextureFormat(TextureFormat::DXT1)) GTEST_SKIP() << "no S3TC on this device";
    auto t = LoadFile(Dxt1(8));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->format(), TextureFormat::DXT1);
    EXPECT_TRUE(test::Near(ReadBack(*t)[0], {255, 0, 0, 255}));
}

// Which road the bytes take, and that a chosen decoder that fails is final.
struct ChainCase {
    const char* name;
    Bytes file;
    PictureKind kind;
    const char* logged; // a line of the failure, or "" when nothing is logged
};
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.name; }

// Each file either is too short, matches no known format, or matches one format whose decoder then
// fails. The kind is checked along with the error, since a failure of the wrong decoder would
// otherwise look the same.
std::vector<ChainCase> ChainCases() {
    std::vector<ChainCase> v;
    // One byte less than the next case, which is long enough to be recognised: the smallest
    // accepted length is 16. A file this short is turned away without an error line.
    v.push_back({"FifteenBytes", Bytes(15, 'B'), PictureKind::TooShort, ""});
    // The eight signature bytes are enough for DetectFormat, but no header chunk follows, so the
    // PNG decoder is chosen and then fails.
    Bytes pngSig = {0x89, 'P', 'N', 'G', 13, 10, 26, 10, 0, 0, 0, 0, 0, 0, 0, 0};
    v.push_back({"SixteenBytesOfPngSignature", pngSig, PictureKind::Png, "Unable to load PNG picture"});
    Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    v.push_back({"GifGoesToTheEngineLast", gif, PictureKind::Unknown, "Unable to load unrecognised picture"});
    // "BM" with zero colour-map bytes and depth 24 at byte 16: the TGA probe would take it too.
    Bytes bmAndTga(40, 0);
    bmAndTga[0] = 'B', bmAndTga[1] = 'M', bmAndTga[16] = 24;
    v.push_back({"BmBeatsTga", bmAndTga, PictureKind::Bmp, "Unable to load BMP picture"});
    // The container is well formed, so the kind is recognised, but the lossless stream inside is
    // all zeros and lacks its signature byte.
    Bytes webp = test::MakeRiffWebP({{"VP8L", Bytes(20, 0)}});
    v.push_back({"DamagedWebP", webp, PictureKind::WebP, "Unable to load WebP picture"});
    v.push_back({"WellFormedHeic", test::MakeHeic("heic", 64, 32), PictureKind::Heic,
                 "HEIC is not supported on this platform"});
    test::KtxSpec ktx;
    ktx.glInternalFormat = 0x8C00; // PVRTC
    ktx.levels = {Bytes(32, 0)};
    v.push_back({"UnsupportedKtx", test::MakeKtx(ktx), PictureKind::Ktx, "Unable to load KTX picture"});
    Bytes dds = Dxt1();
    // The header is left whole and so the kind is still Dds, but the single 8-byte block of the 4
    // x 4 picture is one byte short.
    dds.resize(dds.size() - 1);
    v.push_back({"CutDds", dds, PictureKind::Dds, "Unable to load DDS picture"});
    test::TgaSpec tga;
    tga.width = 4;
    tga.pixelData = Bytes(5, 0);
    v.push_back({"ShortTga", test::MakeTga(tga), PictureKind::Tga, "Unable to load TGA picture"});
    return v;
}

class TextureLoaderChainTest : public TextureLoaderTest, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(TextureLoaderChainTest, FailureGivesNoTexture) {
    const ChainCase& c = GetParam();
    EXPECT_EQ(TextureLoader::DetectFormat(c.file), c.kind);
    // The capture has to exist before the load, or the error line would be missed.
    test::LogCapture log;
    EXPECT_FALSE(LoadFile(c.file));
    if (*c.logged)
        EXPECT_TRUE(log.ContainsError(c.logged));
    else
        EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    // Only the chosen decoder ran: one failure line, no second attempt.
    EXPECT_LE(log.Count(platform::LogLevel::Error), 1u);
}

INSTANTIATE_TEST_SUITE_P(Chain, TextureLoaderChainTest, ::testing::ValuesIn(ChainCases()),
                         [](const auto& p) { return std::string(p.param.name); });

// GetResolution reads headers only.
Bytes JpegSegments(std::initializer_list<std::pair<uint8_t, uint16_t>> segments, uint16_t w, uint16_t h) {
    // Writes the start marker, the given segments and then a progressive frame header. A segment's
    // length counts its own two bytes, so {0xE0, 16} is followed by 14 zeros. Lengths 0 and 2 both
    // add no payload, which allows an invalid length of 0 to be written.
    Bytes b = {0xFF, 0xD8};
    for (auto [marker, length] : segments) {
        b.insert(b.end(), {0xFF, marker, uint8_t(length >> 8), uint8_t(length)});
        if (length > 2) b.insert(b.end(), length - 2, 0);
    }
    // Height comes before width in a frame header, high byte first: a width of 640 is written as
    // 2, 128.
    b.insert(b.end(), {0xFF, 0xC2, 0, 11, 8, uint8_t(h >> 8), uint8_t(h), uint8_t(w >> 8), uint8_t(w), 1, 0});
    // The frame header declares 11 bytes and nine are written above, its length included. The
    // first two of these zeros complete it.
    b.insert(b.end(), 16, 0);
    return b;
}

TEST(TextureLoaderResolutionTest, HeadersOnly) {
    int w = -1, h = -1;
    // 0xC4 and 0xCC lie among the frame header markers but stand for Huffman tables and arithmetic
    // coding, so the walk has to step over them and not take a size from them.
    EXPECT_TRUE(TextureLoader::GetResolution(JpegSegments({{0xE0, 16}, {0xC4, 20}, {0xCC, 4}}, 640, 480), w, h));
    EXPECT_EQ(w, 640);
    EXPECT_EQ(h, 480);
    // A length of 0 cannot even cover its own two bytes, so the walk gives up there. On failure
    // both outputs are set to 0, so the size of the previous call does not linger.
    EXPECT_FALSE(TextureLoader::GetResolution(JpegSegments({{0xE0, 16}, {0xDB, 0}}, 640, 480), w, h));
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_FALSE(TextureLoader::GetResolution(JpegSegments({{0xE0, 0}}, 8, 8), w, h)); // first length 0
    Bytes png = platform::EncodePng(3, 5, std::vector<Color32>(15));
    EXPECT_TRUE(TextureLoader::GetResolution(png, w, h));
    EXPECT_EQ(w, 3);
    EXPECT_EQ(h, 5);
    // Byte 12 is the first letter of IHDR, after the 8-byte signature and the 4-byte chunk length.
    // The size is still in its place, but it is not trusted without that chunk name.
    png[12] = 'X';
    EXPECT_FALSE(TextureLoader::GetResolution(png, w, h));
    EXPECT_FALSE(TextureLoader::GetResolution(Bytes(23, 0xFF), w, h));
}

TEST_F(TextureLoaderTest, EightByEightOnlyWithAMatchingHeader) {
    // A fill byte before a marker is legal JPEG, and the decoder reads the picture; the header walk of
    // GetResolution jumps by the wrong length and finds no size, so the 8 x 8 result is refused.
    Bytes jpeg = Jpeg(8, 8, {9, 9, 9, 255}, false);
    // The first segment's length is at bytes 4 and 5, after the start marker and the segment's own
    // marker. It counts itself, so the next marker is at 4 + length: a length of 16 gives offset
    // 20.
    const size_t next = 4 + (size_t(jpeg[4]) << 8 | jpeg[5]);
    jpeg.insert(jpeg.begin() + long(next), 0xFF);
    int w = 0, h = 0;
    EXPECT_FALSE(TextureLoader::GetResolution(jpeg, w, h));
    std::string why;
    // Shows that the decoder accepts these bytes, so the refusal below can only come from the
    // loader's own size check.
    ASSERT_TRUE(platform::ImageDecoder::Decode(jpeg, why)) << why;
    EXPECT_FALSE(LoadFile(jpeg));
    // The same fill byte in a 16 x 8 picture does not matter: only 8 x 8 results are checked.
    Bytes wide = Jpeg(16, 8, {9, 9, 9, 255}, false);
    wide.insert(wide.begin() + long(4 + (size_t(wide[4]) << 8 | wide[5])), 0xFF);
    EXPECT_TRUE(LoadFile(wide));
}

TEST_F(TextureLoaderTest, SizeFilter) {
    // The source is 8 x 4. Values below 1 are raised to 1. If neither side is smaller than the
    // source, as with 8 x 8 and 9 x 4, the picture is left alone. If one side is smaller, both are
    // taken as returned, so 4 x 8 halves the width and doubles the height.
    struct Case {
        int w, h; // what the filter returns
        int wantW, wantH;
        bool readable; // a downscaled texture is readable
    } cases[] = {{0, -5, 1, 1, true}, {8, 8, 8, 4, false}, {9, 4, 8, 4, false}, {4, 8, 4, 8, true}, {4, 2, 4, 2, true}};
    for (const Case& c : cases) {
        std::vector<std::string> names;
        // The sizes are passed in and out: the filter sees the picture's own size and overwrites
        // it with the wanted one.
        TextureLoader::sizeFilter = [&](const std::string& name, int32_t& w, int32_t& h) {
            names.push_back(name + ":" + std::to_string(w) + "x" + std::to_string(h));
            w = c.w;
            h = c.h;
        };
        auto t = LoadFile(Png(8, 4, std::vector<Color32>(32, {10, 200, 30, 255})), "dir/p.png");
        ASSERT_TRUE(t);
        // One load asks the filter exactly once, with the full name and the size before any
        // change.
        EXPECT_EQ(names, std::vector<std::string>{"dir/p.png:8x4"});
        EXPECT_EQ(t->width(), c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(t->height(), c.wantH) << c.w << "x" << c.h;
        EXPECT_EQ(t->IsReadable(), c.readable);
        EXPECT_EQ(t->name(), "dir/p.png");
        if (c.readable) {
            // A resized texture gets a full mip chain: 4 x 2 goes on to 2 x 1 and 1 x 1, so 3
            // levels. GetPixel is used only in this branch because it needs a readable texture.
            EXPECT_EQ(t->mipCount(), int(FullMipChainLength(uint32_t(c.wantW), uint32_t(c.wantH))));
            EXPECT_TRUE(test::Near(t->GetPixel(0, 0), {10, 200, 30, 255}));
        }
    }
}

TEST_F(TextureLoaderTest, DestroyRefusesBuiltIns) {
    TextureLoader::TextureRef none;
    test::LogCapture log;
    // An empty reference is accepted quietly, with no error line.
    TextureLoader::Destroy(none);
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 0u);
    for (auto builtIn : {Texture::White(), Texture::Black()}) {
        // Destroy takes its argument by reference and empties it on success, so a copy is passed
        // and builtIn stays for the comparison. A refused texture leaves the reference as it was.
        auto ref = builtIn;
        TextureLoader::Destroy(ref);
        EXPECT_EQ(ref, builtIn);
    }
    EXPECT_EQ(log.Count(platform::LogLevel::Error), 2u);
    EXPECT_TRUE(log.ContainsError("Tried to destroy built-in texture"));
    auto t = LoadFile(Bmp24());
    TextureLoader::Destroy(t);
    EXPECT_FALSE(t);
}

// A damaged BMP still gives a texture of its stored size (its bounds and hit tests keep working), transparent
// where pixels could not be read.
TEST_F(TextureLoaderTest, DamagedBmpGivesAPictureOfItsSize) {
    Bytes file = Bmp24();
    // The pixel data is two rows of 8 bytes, so cutting 8 bytes removes exactly one row.
    file.resize(file.size() - 8); // the second stored row (the top one) is missing
    test::LogCapture log;
    auto t = LoadFile(file, "cut.bmp");
    ASSERT_TRUE(t);
    EXPECT_EQ(t->width(), 2);
    EXPECT_EQ(t->height(), 2);
    // GetPixel counts rows from the bottom, so y = 1 is the missing top row.
    EXPECT_EQ(t->GetPixel(0, 1).a, 0);
    EXPECT_TRUE(log.ContainsError("Damaged BMP picture"));
}

TEST_F(TextureLoaderTest, NoProviderAnswersAtOnceWithNone) {
    // Load is called below without a provider argument and so falls back to the process-wide one,
    // which is empty here. The callback must still come, or a caller would wait for ever.
    ResourceProvider::SetProvider(nullptr);
    int calls = 0;
    TextureLoader::Load("a.png", [&](TextureLoader::TextureRef t) {
        EXPECT_FALSE(t);
        ++calls;
    });
    EXPECT_EQ(calls, 1);
}

TEST_F(TextureLoaderTest, AssetLoaderFaceThroughTheBatch) {
    provider->files["a.bmp"] = Bmp24();
    provider->files["b.tga"] = Tga32();
    // The batch has no provider argument to pass on, so its loaders take the process-wide one.
    ResourceProvider::SetProvider(provider);
    AssetBatchLoader batch;
    // Requests and lookups go through the two interfaces that the batch implements, the way code
    // that knows only those would use it.
    AssetRequestSink& sink = batch;
    sink.Request<TextureLoader>("a.bmp", {});
    sink.Request<TextureLoader>("b.tga", {});
    // A file that fails must still count as finished; otherwise the batch would never report that
    // it is done.
    sink.Request<TextureLoader>("missing.png", {});
    bool done = false;
    batch.Load([&] { done = true; });
    EXPECT_TRUE(done);
    AssetSource& source = batch;
    auto a = source.Get<Texture>("a.bmp", {});
    ASSERT_TRUE(a);
    EXPECT_EQ(a->name(), "a.bmp");
    EXPECT_TRUE(source.Get<Texture>("b.tga", {}));
    EXPECT_FALSE(source.Get<Texture>("missing.png", {}));
    batch.Destroy();
    EXPECT_EQ(a.use_count(), 1); // the batch let go; this test holds the last reference
}

TEST_F(TextureLoaderTest, LoaderDestroyedBeforeTheAnswerStoresNothing) {
    // A provider that answers later: the loader goes first, then the answer comes.
    auto late = std::make_shared<MemoryProvider>();
    // The provider keeps the callback in held and does not answer it until AnswerHeld.
    late->hold = true;
    ResourceProvider::SetProvider(late);
    bool completed = false;
    {
        TextureLoader loader;
        loader.Load({"a.bmp"}, [&] { completed = true; });
        loader.Destroy();
    }
    // Makes sure a request was really made; without one, the check at the end would pass for
    // nothing.
    ASSERT_EQ(late->held.size(), 1u);
    // By now the loader is gone, so its callback has to notice that and not write to it or report
    // completion.
    late->AnswerHeld(Bmp24());
    EXPECT_FALSE(completed);
}

TEST_F(TextureLoaderTest, EmptyPathListCompletesWithNone) {
    TextureLoader loader;
    bool completed = false;
    // With no path there is no answer to wait for, so completion has to be reported from within
    // Load itself.
    loader.Load(std::vector<std::string>{}, [&] { completed = true; });
    EXPECT_TRUE(completed);
    EXPECT_FALSE(loader.result);
}

} // namespace
} // namespace narravel::player
