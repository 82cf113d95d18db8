// The tool's "skeleton render" subcommand: the sample character drawn framed on its bounds, and files it
// cannot use refused with one line and a non-zero result.
#include <filesystem>
#include <fstream>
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

class SkeletonCommandTest : public DrawingToolTest {
protected:
    SkeletonCommandTest() : DrawingToolTest({"skeleton", "render"}) {}
    static std::string Sample(const char* name) {
        return std::string(NARRAVEL_SOURCE_DIR) + "/samples/skeletal/" + name;
    }
    // Pixels of a written picture, top row first.
    std::vector<uint8_t> Pixels(const std::string& path, uint32_t& w, uint32_t& h) {
        auto decoded = Picture(path);
        if (!decoded) return {};
        w = decoded->width, h = decoded->height;
        return {decoded->rgba.begin(), decoded->rgba.end()};
    }
};

TEST_F(SkeletonCommandTest, DrawsTheSkinAndPoseAskedFor) {
    std::string green = (dir / "green.png").string(), blue = (dir / "blue.png").string();
    ASSERT_EQ(Run({Sample("character.json"), Sample("character.atlas"), green, "--skin", "green", "--size", "64x80"}),
              0)
        << err.str();
    ASSERT_EQ(Run({Sample("character.json"), Sample("character.atlas"), blue, "--skin", "blue", "--animation", "wave",
                   "--at", "1", "--size", "64x80"}),
              0)
        << err.str();
    uint32_t w = 0, h = 0;
    auto g = Pixels(green, w, h);
    ASSERT_EQ(w, 64u);
    ASSERT_EQ(h, 80u);
    auto b = Pixels(blue, w, h);
    // Count the head colours: only green in the first, only blue in the second.
    auto count = [](const std::vector<uint8_t>& px, int r, int gg, int bb) {
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += std::abs(px[i] - r) < 8 && std::abs(px[i + 1] - gg) < 8 && std::abs(px[i + 2] - bb) < 8;
        return n;
    };
    EXPECT_GT(count(g, 40, 200, 60), 50);
    EXPECT_EQ(count(g, 50, 80, 230), 0);
    EXPECT_GT(count(b, 50, 80, 230), 50);
    // Framed on the bounds: the corners are empty, the centre is not.
    EXPECT_EQ(g[3], 0);
    EXPECT_GT(g[(40 * 64 + 32) * 4 + 3], 200);
}

// DragonBones files are recognised by content; the skin asked for decides the head's colour.
TEST_F(SkeletonCommandTest, DrawsDragonBonesArmatures) {
    std::string plain = (dir / "plain.png").string(), alt = (dir / "alt.png").string();
    std::string ske = Sample("dragonbones/hero_ske.json"), tex = Sample("dragonbones/hero_tex.json");
    ASSERT_EQ(Run({ske, tex, plain, "--armature", "hero", "--size", "64x64"}), 0) << err.str();
    ASSERT_EQ(Run({ske, tex, alt, "--skin", "alt", "--animation", "wave", "--at", "0.4", "--size", "64x64"}), 0)
        << err.str();
    uint32_t w = 0, h = 0;
    auto p = Pixels(plain, w, h);
    ASSERT_EQ(w, 64u);
    auto a = Pixels(alt, w, h);
    auto count = [](const std::vector<uint8_t>& px, int r, int g, int b) {
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += std::abs(px[i] - r) < 8 && std::abs(px[i + 1] - g) < 8 && std::abs(px[i + 2] - b) < 8;
        return n;
    };
    EXPECT_GT(count(p, 240, 190, 150), 20); // the peach head
    EXPECT_EQ(count(p, 120, 210, 120), 0);
    EXPECT_GT(count(a, 120, 210, 120), 20); // the green head of the other skin
    EXPECT_GT(count(p, 60, 90, 200), 40);   // the body
    // The other skin dresses only its own slot (the head): the body keeps the default skin's picture.
    EXPECT_GT(count(a, 60, 90, 200), 40);
    EXPECT_NE(Run({ske, tex, plain, "--armature", "nobody"}), 0);
    EXPECT_THAT(err.str(), HasSubstr("no armature 'nobody'"));
    EXPECT_NE(Run({ske, tex, plain, "--animation", "fly"}), 0);
    std::string escaping = (dir / "bad_tex.json").string();
    std::ofstream(escaping) << R"({"imagePath":"../../etc/x.png","SubTexture":[]})";
    EXPECT_NE(Run({ske, escaping, plain}), 0);
    EXPECT_THAT(err.str(), HasSubstr("outside the atlas folder"));
}

// A character in the 5.0 export layout walks: its leg swings and, half-way, the leg slot shows its second
// picture (the hero's peach head) through the slot's key list.
TEST_F(SkeletonCommandTest, AnimatesDragonBones50Data) {
    std::string ske = std::string(NARRAVEL_SOURCE_DIR) + "/tests/data/skeletal/walker_ske.json";
    std::string tex = Sample("dragonbones/hero_tex.json");
    std::string start = (dir / "start.png").string(), half = (dir / "half.png").string();
    ASSERT_EQ(Run({ske, tex, start, "--animation", "walk", "--at", "0", "--size", "64x64"}), 0) << err.str();
    ASSERT_EQ(Run({ske, tex, half, "--animation", "walk", "--at", "0.5", "--size", "64x64"}), 0) << err.str();
    uint32_t w = 0, h = 0;
    auto a = Pixels(start, w, h);
    auto b = Pixels(half, w, h);
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NE(a, b) << "the walk poses differ";
    auto peach = [](const std::vector<uint8_t>& px) {
        int n = 0;
        for (size_t i = 0; i + 3 < px.size(); i += 4)
            n += std::abs(px[i] - 240) < 8 && std::abs(px[i + 1] - 190) < 8 && std::abs(px[i + 2] - 150) < 8;
        return n;
    };
    EXPECT_EQ(peach(a), 0);
    EXPECT_GT(peach(b), 10);
}

TEST_F(SkeletonCommandTest, RefusesWhatItCannotUse) {
    std::string png = (dir / "x.png").string();
    std::string notJson = (dir / "bad.json").string();
    std::ofstream(notJson) << "{\"bones\": [";
    struct Case {
        std::vector<std::string> args;
        const char* reason;
    };
    for (const Case& c :
         {Case{{"missing.json", Sample("character.atlas"), png}, "missing.json"},
          Case{{notJson, Sample("character.atlas"), png}, "not valid JSON"},
          Case{{Sample("character.json"), Sample("character.atlas"), png, "--skin", "purple"}, "Skin not found"},
          Case{{Sample("character.json"), Sample("character.atlas"), png, "--animation", "fly"}, "Animation not found"},
          Case{{Sample("character.json"), Sample("character.atlas"), png, "--at", "-1"}, "--at"},
          Case{{Sample("character.json"), Sample("character.atlas")}, "wants SKELETON"}}) {
        EXPECT_NE(Run(c.args), 0) << c.reason;
        EXPECT_THAT(err.str(), StartsWith("narravel-tool: ")) << c.reason;
        EXPECT_THAT(err.str(), HasSubstr(c.reason));
    }
    // A damaged DragonBones skeleton next to its texture JSON: the skeleton is named with the reason, and
    // the texture JSON is not read as a Spine atlas whose page file is named by the JSON text.
    const std::string cut = (dir / "cut_ske.json").string();
    std::ifstream in(Sample("dragonbones/hero_ske.json"));
    const std::string text((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(cut) << text.substr(0, 300);
    EXPECT_NE(Run({cut, Sample("dragonbones/hero_tex.json"), png}), 0);
    const std::string line = err.str();
    EXPECT_THAT(line, StartsWith("narravel-tool: " + cut + ": "));
    EXPECT_THAT(line, ::testing::Not(HasSubstr("SubTexture")));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
}

} // namespace
} // namespace narravel::test
