// Reading bundle and atlas texts: the authored sample files map completely, and damaged documents give
// defaults instead of failures.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "particles/bundle_data.h"

namespace narravel::test {
namespace {

using namespace player::particles;

// A file that cannot be opened gives an empty string. The readers refuse that text, so a missing
// sample shows up as a failed assertion with a reason.
std::string ReadData(const std::string& name) {
    std::ifstream in(std::string(NARRAVEL_SOURCE_DIR) + "/tests/particles/data/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Checks picked fields at each level of the sample files, from the emitter down to its child and
// spawn entries, so that a record the reader stops mapping is noticed.
TEST(BundleReaderTest, SampleBundleAndAtlasMapEveryRecord) {
    std::string why;
    auto bundle = ReadBundleData(ReadData("burst.json"), why);
    ASSERT_TRUE(bundle) << why;
    ASSERT_EQ(bundle->emitters.size(), 3u);
    const BundleData::Emitter& e = bundle->emitters[0];
    EXPECT_EQ(e.name, "burst");
    // The core and its params can each be absent, so both are checked before anything is read
    // through them.
    ASSERT_TRUE(e.core && e.core->params);
    EXPECT_EQ(e.core->type, "ring");
    EXPECT_TRUE(e.core->params->uniform);
    // 6.2831855 is a full turn in radians.
    EXPECT_FLOAT_EQ(e.core->params->angle, 6.2831855f);
    EXPECT_EQ(e.spawnCountMin, 8);
    EXPECT_TRUE(e.useGravity);
    EXPECT_FLOAT_EQ(e.gravity, -0.12f);
    EXPECT_EQ(e.particleSettings.componentID, "glow");
    EXPECT_EQ(e.particleSettings.tintStart, 0xFFD040u);
    ASSERT_EQ(e.particleSettings.childs.size(), 1u);
    EXPECT_EQ(e.particleSettings.childs[0].id, 3);
    ASSERT_EQ(e.particleSettings.spawn.onComplete.size(), 1u);
    EXPECT_EQ(e.particleSettings.spawn.onComplete[0].id, 2);
    // Compared by address: the lookup gives a pointer into the bundle's own list, not a copy, so
    // it must not outlive the bundle.
    EXPECT_EQ(bundle->FindEmitterByName("trail"), &bundle->emitters[2]);

    auto sparkles = ReadBundleData(ReadData("sparkles.json"), why);
    ASSERT_TRUE(sparkles) << why;
    ASSERT_EQ(sparkles->sequences.size(), 1u);
    EXPECT_EQ(sparkles->sequences[0].effects.size(), 3u);
    // The component id is text even where it holds a number.
    EXPECT_EQ(sparkles->sequences[0].effects[1].componentId, "1");
    EXPECT_FLOAT_EQ(sparkles->sequences[0].effects[1].rotationMin, -0.5f);

    auto atlas = ReadAtlasData(ReadData("particles_atlas.json"), why);
    ASSERT_TRUE(atlas && atlas->meta) << why;
    EXPECT_EQ(atlas->meta->image, "particles.png");
    const AtlasData::Frame* sparkle = atlas->FindFrame("sparkle");
    ASSERT_NE(sparkle, nullptr);
    EXPECT_FLOAT_EQ(sparkle->frame.x, 8);
    EXPECT_FLOAT_EQ(sparkle->spriteSourceSize.w, 16);
    EXPECT_FLOAT_EQ(sparkle->pivot.x, 0.5f);
    EXPECT_EQ(atlas->AnimationFrames("spark").size(), 4u);
}

// A field of the wrong type falls back to its default by itself, while its neighbours and the rest
// of the document are still read.
TEST(BundleReaderTest, MissingListsAndObjectsAndWrongTypesGiveDefaults) {
    std::string why;
    auto empty = ReadBundleData("{}", why);
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->emitters.empty());
    EXPECT_TRUE(empty->sequences.empty());

    auto b = ReadBundleData(R"({"emitters": [
        {"id": "7", "name": 3, "spawnCountMin": 1.5, "spawnCountMax": 1e12, "duration": "long", "infinite": 1,
         "particleSettings": {"childs": {"not": "a list"}, "spawn": {"onStart": [1, {"id": 4}]}, "tintStart": -1}},
        "not an object",
        {"id": 2, "core": {"type": "ring"}}], "sequences": 5})",
                            why);
    ASSERT_TRUE(b) << why;
    // Of the three entries the plain string is dropped, so index 1 below is the emitter with id 2.
    ASSERT_EQ(b->emitters.size(), 2u);
    const BundleData::Emitter& e = b->emitters[0];
    // Nothing is converted: the text "7" is no id, 1.5 is no whole number, 1e12 does not fit in 32
    // bits, 1 is no boolean and -1 is no tint. Each gives 0 or false.
    EXPECT_EQ(e.id, 0);
    EXPECT_EQ(e.name, "");
    EXPECT_EQ(e.spawnCountMin, 0);
    EXPECT_EQ(e.spawnCountMax, 0);
    EXPECT_FLOAT_EQ(e.duration, 0);
    EXPECT_FALSE(e.infinite);
    EXPECT_FALSE(e.core);
    EXPECT_TRUE(e.particleSettings.childs.empty());
    // The bare number 1 in the list is skipped and the object after it is kept.
    ASSERT_EQ(e.particleSettings.spawn.onStart.size(), 1u);
    EXPECT_EQ(e.particleSettings.spawn.onStart[0].id, 4);
    EXPECT_EQ(e.particleSettings.tintStart, 0u);
    ASSERT_TRUE(b->emitters[1].core);
    // A core without params is kept with its params absent, so having a core does not mean having
    // params.
    EXPECT_FALSE(b->emitters[1].core->params);
    EXPECT_TRUE(b->sequences.empty());
}

// Covers text that is no complete JSON (empty, cut off) and valid JSON whose top level is an
// array, a number or a string. The reason starts out empty for each text, so an earlier message
// cannot satisfy the check.
TEST(BundleReaderTest, TextsThatAreNotAnObjectAreRefused) {
    for (const char* text : {"", "[]", "{\"emitters\": [", "42", "\"x\""}) {
        std::string why;
        EXPECT_FALSE(ReadBundleData(text, why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_FALSE(ReadAtlasData(text, why)) << text;
    }
}

TEST(BundleReaderTest, AnimationFramesSortByFullNameAndFirstEmitterByNameWins) {
    std::string why;
    auto atlas = ReadAtlasData(R"({"frames": {"mc_a_10": {}, "mc_a_2": {}, "mc_a_1": {}, "mc_ab_1": {},
        "mc_a": {}}, "meta": {"image": "p.png"}})",
                               why);
    ASSERT_TRUE(atlas);
    auto frames = atlas->AnimationFrames("a");
    // A frame belongs to animation "a" when its name starts with "mc_a_". That leaves out
    // "mc_ab_1", which only shares the first letters, and "mc_a", which has nothing after the
    // name.
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0], atlas->FindFrame("mc_a_1"));
    // The sort compares text, so "mc_a_10" stands before "mc_a_2". Frames play in numeric order
    // only if their numbers are padded to equal length.
    EXPECT_EQ(frames[1], atlas->FindFrame("mc_a_10"));
    EXPECT_EQ(frames[2], atlas->FindFrame("mc_a_2"));
    EXPECT_EQ(ReadAtlasData(R"({"frames": [{"frame": {}}]})", why)->frames.size(), 0u); // a list is not accepted

    auto b = ReadBundleData(R"({"emitters": [{"id": 1, "name": "x"}, {"id": 2, "name": "x"}]})", why);
    EXPECT_EQ(b->FindEmitterByName("x")->id, 1);
    // Names are case-sensitive, and a name that is not found gives null.
    EXPECT_EQ(b->FindEmitterByName("X"), nullptr);
}

// A bare file name is looked up beside the atlas, while a name with a folder counts from the
// content root: for fx/rain/atlas.json, "rain.png" becomes "fx/rain/rain.png" but
// "shared/rain.png" stays as it is. An empty result means refused, which covers parent steps,
// absolute paths, empty segments, backslashes and drive letters.
TEST(BundleReaderTest, AtlasPicturePathStaysInsideTheContentRoot) {
    struct Case {
        const char* atlas;
        const char* image;
        const char* want;
    };
    const Case cases[] = {
        {"fx/rain/atlas.json", "rain.png", "fx/rain/rain.png"},
        {"atlas.json", "rain.png", "rain.png"},
        {"fx/rain/atlas.json", "shared/rain.png", "shared/rain.png"},
        {"fx/atlas.json", "", ""},
        {"fx/atlas.json", "../secret.png", ""},
        {"fx/atlas.json", "..", ""},
        {"fx/atlas.json", "/etc/passwd", ""},
        {"fx/atlas.json", "a//b.png", ""},
        {"fx/atlas.json", "a\\..\\b.png", ""},
        {"fx/atlas.json", "C:/b.png", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResolveAtlasImagePath(c.atlas, c.image), c.want) << c.atlas << " + " << c.image;
}

} // namespace
} // namespace narravel::test
