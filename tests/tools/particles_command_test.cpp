// The tool's "particles" subcommand: the sample bundles render headless; files it cannot use give one
// line and a non-zero result.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/gfx/render_device.h"
#include "platform/image/image_decoder.h"
#include "tool_command.h"
#include "tool_test_fixture.h"

namespace narravel::test {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Drives the particle renderer through the fixture's Run and judges it by its result, the text in
// out and err, and the PNG left in the test directory. One test renders sample bundles from the
// source tree and decodes the picture to see that particles were drawn; the other feeds in
// unusable files and options and checks the message. Each check reads what the Run just before it
// left behind, so the order of calls matters.
class ParticlesCommandTest : public DrawingToolTest {
protected:
    ParticlesCommandTest() : DrawingToolTest({"particles"}) {}
    std::string Data(const std::string& name) const {
        return std::string(NARRAVEL_SOURCE_DIR) + "/tests/particles/data/" + name;
    }
    std::string Write(const std::string& name, const std::string& text) { return File(name, text); }
    // Pixels of the written PNG brighter than the black background.
    int LitPixels(const std::string& path, uint32_t& w, uint32_t& h) {
        // A picture that cannot be read gives -1 and leaves w and h untouched, so a caller that
        // starts them at 0 fails on both the count and the size.
        auto px = Picture(path);
        if (!px) return -1;
        w = px->width;
        h = px->height;
        int lit = 0;
        // Four bytes make a pixel, and alpha is left out of the sum. A pixel of 8, 8, 8 adds up to
        // 24 and counts as dark; 9, 8, 8 gives 25 and counts as lit.
        for (size_t i = 0; i < px->rgba.size(); i += 4)
            lit += px->rgba[i] + px->rgba[i + 1] + px->rgba[i + 2] > 24;
        return lit;
    }
};

TEST_F(ParticlesCommandTest, SampleBundlesRenderAtATime) {
    struct Case {
        const char* bundle;
        const char* emitter;
        const char* at;
    };
    // The burst is also tried at time 0, where it must already show particles.
    const Case cases[] = {{"snow.json", "snow", "1.2"},
                          {"sparkles.json", "sparkles", "0.3"},
                          {"burst.json", "burst", "0.3"},
                          {"burst.json", "burst", "0"}};
    for (const Case& c : cases) {
        std::string png = (dir / "out.png").string();
        out.str("");
        ASSERT_EQ(Run({"render", Data(c.bundle), Data("particles_atlas.json"), png, "--emitter", c.emitter, "--at",
                       c.at, "--seed", "4", "--size", "200x160"}),
                  0)
            << err.str();
        EXPECT_THAT(out.str(), HasSubstr("particles at"));
        uint32_t w = 0, h = 0;
        EXPECT_GT(LitPixels(png, w, h), 10) << c.bundle << out.str();
        // The count reported is that of the particles drawn.
        const std::string said = out.str();
        const size_t end = said.find(" particles at");
        // The search goes back from end - 1 to skip the space that the match itself begins with.
        // In "drew 37 particles at", end is 7 and start is 4, so the two characters from 5 give
        // "37".
        const size_t start = said.rfind(' ', end - 1);
        ASSERT_NE(end, std::string::npos);
        EXPECT_GT(std::stoi(said.substr(start + 1, end - start - 1)), 0) << c.bundle << " at " << c.at << ": " << said;
        EXPECT_EQ(w, 200u);
        EXPECT_EQ(h, 160u);
    }
    // The same seed gives the same picture.
    std::string a = (dir / "a.png").string(), b = (dir / "b.png").string();
    ASSERT_EQ(Run({"render", Data("snow.json"), Data("particles_atlas.json"), a, "--seed", "9"}), 0);
    ASSERT_EQ(Run({"render", Data("snow.json"), Data("particles_atlas.json"), b, "--seed", "9"}), 0);
    std::ifstream fa(a, std::ios::binary), fb(b, std::ios::binary);
    EXPECT_TRUE(std::equal(std::istreambuf_iterator<char>(fa), {}, std::istreambuf_iterator<char>(fb)));
}

TEST_F(ParticlesCommandTest, UnusableInputGivesOneLineAndAFailure) {
    std::string png = (dir / "out.png").string();
    std::string atlas = Data("particles_atlas.json");
    std::string bundle = Data("snow.json");
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    // The Write calls run while this array is built, so all the files exist before the first Run,
    // and each needs its own name or a later one would overwrite it.
    const Case cases[] = {
        {{"render", (dir / "missing.json").string(), atlas, png}, "missing.json"},
        {{"render", Write("bad.json", "{\"emitters\": ["), atlas, png}, "not a JSON text"},
        {{"render", bundle, Write("atlas.json", "{\"frames\": {}}"), png}, "names no picture"},
        {{"render", bundle, Write("escape.json", "{\"meta\": {\"image\": \"../x.png\"}}"), png}, "leaves the folder"},
        {{"render", bundle, Write("nopic.json", "{\"meta\": {\"image\": \"none.png\"}}"), png}, "none.png"},
        {{"render", bundle, atlas, png, "--emitter", "rain"}, "no emitter named \"rain\""},
        {{"render", bundle, atlas, png, "--at", "-1"}, "--at"},
        {{"render", bundle, atlas, png, "--size", "5x5"}, "--size"},
        {{"render", bundle, atlas}, "wants BUNDLE ATLAS OUT.png"},
        {{"bogus"}, "'render' or 'sample-atlas'"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(Run(c.args), 0) << c.reason;
        EXPECT_THAT(err.str(), StartsWith("narravel-tool: ")) << c.reason;
        EXPECT_THAT(err.str(), HasSubstr(c.reason));
    }
}

} // namespace
} // namespace narravel::test
