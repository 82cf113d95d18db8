// The tool's "decode" subcommand: pictures through the texture loader, written back as PNG top row first.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>
#include <webp/encode.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/png_writer.h"
#include "platform/gfx/render_device.h"
#include "platform/image/image_decoder.h"
#include "support/picture_fixtures.h"
#include "tool_command.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::EndsWith;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Adds shortcuts for one round of the decode command: Write() stores the input, Decode() runs the
// tool on it and returns the exit code, and Output() reads the picture back.
class DecodeCommandTest : public DrawingToolTest {
protected:
    std::string Write(const std::string& name, const Bytes& bytes) { return File(name, bytes); }
    int Decode(const std::string& in, const std::string& outName = "out.png") {
        return Run({"decode", in, (dir / outName).string()});
    }
    // The written PNG as 0xRRGGBBAA words, top row first.
    std::vector<uint32_t> Output(uint32_t& w, uint32_t& h) {
        // Reads out.png whatever name Decode() was given. When it is not a picture, the failure is
        // recorded, the result is empty and w and h keep the caller's values, so callers set them
        // to 0 first.
        auto px = Picture(dir / "out.png");
        EXPECT_TRUE(px) << "out.png is not a picture";
        if (!px) return {};
        w = px->width;
        h = px->height;
        return RgbaWords(px->rgba);
    }
};

// 2 x 2, top row first: red, green / blue, white.
const std::vector<uint32_t> kTopFirst = {0xFF0000FF, 0x00FF00FF, 0x0000FFFF, 0xFFFFFFFF};

Bytes Bmp4Bit() { // indexed, bottom row first: blue, white / red, green
    BmpSpec s;
    s.width = 2;
    s.height = 2;
    s.bitsPerPixel = 4;
    s.palette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};
    // Palette indices with the bottom row first: 2, 3 are blue and white, then 0, 1 are red and
    // green. Read from the top this is kTopFirst.
    s.pixelData = PackBmpRows({2, 3, 0, 1}, 2, 2, 4);
    return MakeBmp(s);
}

Bytes TgaTopDownRle() {
    TgaSpec s;
    s.imageType = 10;
    s.width = 2;
    s.height = 2;
    // This descriptor bit marks the rows as stored top first, the opposite of the BMP above, so
    // the two inputs catch a loader that flips always or never.
    s.imageDescriptor = 0x20;
    // TGA stores blue, green, red, so 0, 0, 255 is the red pixel.
    s.pixelData = TgaRunLengthEncode({0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255}, 3);
    return MakeTga(s);
}

Bytes WebP() {
    std::vector<uint8_t> rgba;
    for (uint32_t w : kTopFirst)
        for (int s = 24; s >= 0; s -= 8)
            rgba.push_back(uint8_t(w >> s));
    uint8_t* encoded = nullptr;
    // The stride of 8 is two pixels of four bytes. Lossless encoding is needed because the test
    // compares colours exactly.
    size_t n = WebPEncodeLosslessRGBA(rgba.data(), 2, 2, 8, &encoded);
    // The library allocated the buffer, so the bytes are copied out before WebPFree() releases it.
    Bytes file(encoded, encoded + n);
    WebPFree(encoded);
    return file;
}

Bytes Png() {
    std::vector<platform::Color32> px = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}};
    return platform::EncodePng(2, 2, px);
}

TEST_F(DecodeCommandTest, WritesTheTextureTopRowFirst) {
    const std::pair<const char*, Bytes> files[] = {
        {"a.bmp", Bmp4Bit()}, {"a.tga", TgaTopDownRle()}, {"a.webp", WebP()}, {"a.png", Png()}};
    for (const auto& [name, bytes] : files) {
        // Removes the previous picture; otherwise a run that wrote nothing could pass on the last
        // file's output.
        fs::remove(dir / "out.png");
        ASSERT_EQ(Decode(Write(name, bytes)), 0) << name << ": " << err.str();
        EXPECT_EQ(err.str(), "");
        EXPECT_THAT(out.str(), HasSubstr("2x2"));
        uint32_t w = 0, h = 0;
        EXPECT_EQ(Output(w, h), kTopFirst) << name;
        EXPECT_EQ(w, 2u);
    }
    ASSERT_EQ(Decode(Write("b.bmp", Bmp4Bit())), 0);
    // A 2x2 picture has two mip levels, 2x2 and 1x1.
    EXPECT_THAT(out.str(), StartsWith((dir / "b.bmp").string() + ": BMP 2x2, RGBA32, 2 mip levels -> "));
}

// A cut BMP gives the picture the player shows (its stored size, transparent where pixels are missing),
// written out, and one line saying what is damaged.
TEST_F(DecodeCommandTest, DamagedBmpIsWrittenAsShownAndFails) {
    Bytes cutBmp = Bmp4Bit();
    cutBmp.resize(cutBmp.size() - 3);
    // Failure and output go together here: the exit code is not 0, yet out.png must exist and keep
    // the full 2x2 size.
    EXPECT_NE(Decode(Write("cut.bmp", cutBmp)), 0);
    const std::string e = err.str();
    EXPECT_THAT(e, StartsWith("narravel-tool: " + (dir / "cut.bmp").string() + ": damaged picture"));
    EXPECT_THAT(e, HasSubstr("Unexpected end of file."));
    EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
    uint32_t w = 0, h = 0;
    Output(w, h);
    EXPECT_EQ(w, 2u);
    EXPECT_EQ(h, 2u);
}

TEST_F(DecodeCommandTest, RefusedFilesGiveOneLine) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"a.heic", MakeHeic("heic", 640, 480), "HEIC is not supported on this platform"},
        {"tiny.png", Bytes(15, 0x89), "too short to be a picture (15 bytes)"},
        {"a.gif", {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "neither a PNG nor a JPEG"},
    };
    for (const auto& c : cases) {
        EXPECT_NE(Decode(Write(c.name, c.bytes)), 0) << c.name;
        const std::string e = err.str();
        EXPECT_THAT(e, StartsWith("narravel-tool: " + (dir / c.name).string() + ": ")) << c.name;
        EXPECT_THAT(e, HasSubstr(c.reason)) << c.name;
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << e;
        // Nothing in this test decodes successfully, so a file here could only come from a refused
        // input.
        EXPECT_FALSE(fs::exists(dir / "out.png"));
    }
}

TEST_F(DecodeCommandTest, ArgumentAndFileErrors) {
    std::vector<std::string> args = {"decode", "only-one"};
    // Calls the tool directly, since Decode() always passes both an input and an output path.
    EXPECT_NE(tools::RunTool(args, out, err), 0);
    EXPECT_THAT(err.str(), StartsWith("narravel-tool: usage: narravel-tool decode IN OUT.png"));
    EXPECT_NE(Decode((dir / "missing.bmp").string()), 0);
    EXPECT_THAT(err.str(), StartsWith("narravel-tool: "));
    // The picture itself is good; the run fails because the output folder does not exist.
    EXPECT_NE(Decode(Write("a.bmp", Bmp4Bit()), "no/such/dir/out.png"), 0);
    EXPECT_THAT(err.str(), StartsWith("narravel-tool: "));
}

} // namespace
} // namespace narravel::test
