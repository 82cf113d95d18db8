#pragma once
// What every subcommand's test shares: a temporary folder of its own per test, the tool's two streams,
// files written into and read from the folder, and for the drawing commands (DrawingToolTest) one headless
// render device for the suite, which the commands use when it exists instead of making their own.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gfx/render_device.h"
#include "platform/image/image_decoder.h"
#include "tool_command.h"

namespace narravel::test {

class ToolTestBase : public ::testing::Test {
protected:
    using Bytes = std::vector<uint8_t>;

    // `command`: the words every Run starts with (e.g. {"skeleton", "render"}); none for whole command lines.
    explicit ToolTestBase(std::vector<std::string> command = {}) : command_(std::move(command)) {}

    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = std::filesystem::temp_directory_path() /
              ("narravel_tool_" + std::to_string(::getpid()) + "_" + test->test_suite_name() + "_" + test->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }

    int Run(std::vector<std::string> args) {
        args.insert(args.begin(), command_.begin(), command_.end());
        out.str("");
        err.str("");
        return tools::RunTool(args, out, err);
    }
    std::string File(const std::string& name, const Bytes& bytes) const {
        const std::string path = (dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::string File(const std::string& name, const std::string& text) const {
        return File(name, Bytes(text.begin(), text.end()));
    }
    static Bytes Read(const std::filesystem::path& path) {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // A written picture decoded, top row first; none when it is missing or not a picture.
    static std::optional<platform::DecodedPixels> Picture(const std::filesystem::path& path) {
        std::string why;
        return platform::ImageDecoder::Decode(Read(path), why);
    }

    std::filesystem::path dir;
    std::ostringstream out, err;

private:
    std::vector<std::string> command_;
};

class DrawingToolTest : public ToolTestBase {
protected:
    using ToolTestBase::ToolTestBase;

    static void SetUpTestSuite() {
        setenv("GALLIUM_DRIVER", "llvmpipe", 0);
        setenv("MESA_SHADER_CACHE_DISABLE", "true", 0);
        if (!platform::RenderDevice::Current()) device = platform::RenderDevice::CreateHeadless(16, 16);
    }
    static void TearDownTestSuite() { device.reset(); }

    static inline std::unique_ptr<platform::RenderDevice> device;
};

} // namespace narravel::test
