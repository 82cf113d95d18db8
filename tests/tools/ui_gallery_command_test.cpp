// "ui-gallery" renders the widget gallery and every dialog: each dialog's file is written, the card shows
// light in the middle and the backdrop dims the sample screen around it.
#include <filesystem>
#include <fstream>
#include <sstream>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/gfx/render_device.h"
#include "platform/image/image_decoder.h"
#include "tool_command.h"
#include "ui_gallery_dialogs.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(UiGalleryCommandTest, RendersEveryDialogIntoItsOwnPicture) {
    setenv("GALLIUM_DRIVER", "llvmpipe", 0);
    setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
    std::unique_ptr<platform::RenderDevice> device;
    if (!platform::RenderDevice::Current()) device = platform::RenderDevice::CreateHeadless(16, 16);
    fs::path dir = fs::temp_directory_path() / ("narravel_gallery_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> args = {"ui-gallery", "--capture", (dir / "g.png").string(), "--size",
                                     "270x480",    "--banners", (dir / "none").string()};
    std::ostringstream out, err;
    ASSERT_EQ(tools::RunTool(args, out, err), 0) << err.str();
    for (const std::string& name : tools::DialogGalleryNames()) {
        SCOPED_TRACE(name);
        auto bytes = ReadAll(dir / ("g-" + name + ".png"));
        std::string why;
        auto px = platform::ImageDecoder::DecodePng(bytes, why);
        ASSERT_TRUE(px.has_value()) << why;
        ASSERT_EQ(px->width, 270u);
        auto brightness = [&](uint32_t x, uint32_t y) {
            const uint8_t* p = &px->rgba[(size_t(y) * px->width + x) * 4];
            return int(p[0]) + p[1] + p[2];
        };
        // The card spans x 20..250 at this size; its inner margin is card colour in every dialog.
        EXPECT_GT(brightness(23, 240), 3 * 200) << "a light card in the middle";
        EXPECT_LT(brightness(2, 2), 3 * 100) << "the screen around it dimmed";
    }
    fs::remove_all(dir);
}

} // namespace
} // namespace narravel::test
