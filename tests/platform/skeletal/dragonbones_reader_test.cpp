// The skeleton and atlas readers on good and bad input: bad input is a load error or a skipped element,
// never a crash or an unbounded allocation.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "dragonbones_test_support.h"
#include "platform/skeletal/dragonbones/dragonbones_factory.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace platform;
using namespace platform::dragonbones;

// JSON that must be refused as a whole. The name becomes part of the test's name, so it may hold
// letters, digits and underscores but no spaces.
struct BadCase {
    const char* name;
    std::string json;
};

class DragonBonesBadInputTest : public ::testing::TestWithParam<BadCase> {};

// A refusal has two halves: the result is null, and error holds a message that a caller can show.
TEST_P(DragonBonesBadInputTest, IsRefused) {
    std::string error;
    EXPECT_EQ(DragonBonesData::Parse(GetParam().json, "x", error), nullptr);
    EXPECT_FALSE(error.empty());
}

// These faults leave no usable skeleton: text that is not JSON, JSON of another shape, or an
// armature without bones, without a name or with a name already taken. A repeated bone or
// animation name is milder: it costs that one element, as BrokenElementsAreSkipped checks.
INSTANTIATE_TEST_SUITE_P(
    Cases, DragonBonesBadInputTest,
    ::testing::Values(BadCase{"NotJson", "{\"armature\":["}, BadCase{"SpineSkeleton", R"({"skeleton":{},"bones":[]})"},
                      BadCase{"ArmatureNotAList", R"({"armature":{}})"}, BadCase{"Array", "[1,2]"},
                      BadCase{"NoBones", R"({"armature":[{"name":"a","bone":[]}]})"},
                      BadCase{"NoName", R"({"armature":[{"bone":[{"name":"r"}]}]})"},
                      BadCase{
                          "RepeatedArmature",
                          R"({"armature":[{"name":"a","bone":[{"name":"r"}]},{"name":"a","bone":[{"name":"r"}]}]})"}),
    [](const auto& p) { return std::string(p.param.name); });

// Puts many faults into one file that must still load. Elements that cannot be placed are dropped,
// bad numbers fall back to defaults, and broken displays stay as empty entries. The armature is
// then played and drawn, because a bad value that slipped through would do its harm there.
TEST(DragonBonesReaderTest, BrokenElementsAreSkipped) {
    std::string bones = R"([{"name":"root","transform":{"x":"wide","scX":1e300}},{"name":"loop","parent":"loop"},
        {"name":"orphan","parent":"nobody"},{"name":"root"},{"name":"leaf","parent":"root","length":-1}])";
    // Slot "s" survives its huge display index, while "t" goes because its parent bone does not
    // exist.
    std::string slots = R"([{"name":"s","parent":"root","displayIndex":99999999},{"name":"t","parent":"gone"}])";
    // The faults in order: a triangle corner 7 in a mesh of three vertices, vertices and uvs that
    // do not fill three corners, a weight on bone 42, and an unknown type. The last display is
    // sound, which shows that the reader carries on after the others.
    std::string skins = R"([{"slot":[{"name":"s","display":[
        {"name":"pastEnd","type":"mesh","vertices":[0,0,1,0,0,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,7]},
        {"name":"odd","type":"mesh","vertices":[0,0,1],"uvs":[0,0],"triangles":[0,1,2]},
        {"name":"badWeights","type":"mesh","vertices":[0,0,1,0,0,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2],
         "weights":[1,42,1, 1,0,1, 1,0,1]},
        {"name":"weird","type":"hologram"},
        {"name":"ok","type":"mesh","vertices":[0,0,1,0,0,1],"uvs":[0,0,1,0,0,1],"triangles":[0,1,2]}]},
        {"name":"ghost","display":[{"name":"g"}]}]}])";
    // Mixes sizes, times and indices far out of range: a deform offset of 100000000, display
    // values of -100 and 100000, z-order moves for slots that do not exist, and timelines for a
    // missing bone. The second "a" repeats a name.
    std::string animations = R"([{"name":"a","duration":1e12,"playTimes":-5,"bone":[{"name":"nobody"},
        {"name":"leaf","translateFrame":[{"duration":-3,"x":null},{"duration":"x"}]}],
        "slot":[{"name":"s","displayFrame":[{"value":-100},{"value":100000}]}],
        "ffd":[{"slot":"s","name":"ok","frame":[{"offset":100000000,"vertices":[1,2]}]}],
        "zOrder":{"frame":[{"zOrder":[0,5,0,-9]},{"zOrder":[7,1]}]}},{"name":"a"}])";
    auto data = ReadDragonBones(ArmatureJson(bones, slots, skins, animations));
    ASSERT_NE(data, nullptr);
    const ArmatureData& a = *data->armatures.front();
    ASSERT_EQ(a.bones.size(), 2u); // root and leaf
    // Text is no number, and 1e300 does not fit a float, so x and scX take their defaults of 0 and
    // 1.
    EXPECT_EQ(a.bones[0].transform.x, 0);
    EXPECT_EQ(a.bones[0].transform.scX, 1);
    ASSERT_EQ(a.slots.size(), 1u);
    const auto* displays = a.defaultSkin->GetDisplays("s");
    ASSERT_NE(displays, nullptr);
    ASSERT_EQ(displays->size(), 5u) << "broken displays keep their place; the unknown type too";
    // The display with the bad triangle keeps its entry but loses its geometry. Removing the entry
    // would shift the ones after it, and a display index of 4 would no longer mean "ok".
    EXPECT_TRUE((*displays)[0]->vertices.empty());
    EXPECT_EQ((*displays)[4]->name, "ok");
    EXPECT_EQ(a.animations.size(), 1u);
    // Whatever was let through plays and draws.
    Armature armature(data->armatures.front(), data);
    // The explicit 0 replaces the file's play count of -5.
    armature.animation().Play("a", 0);
    skeletal::SkeletalMeshBuilder builder;
    // No step, a normal one, a huge one and NaN. Nothing is compared: the loop passes if each step
    // and the mesh built after it return. NaN comes last, so the steps before it run on an
    // ordinary clock.
    for (float dt : {0.0f, 0.5f, 1e9f, NAN}) {
        armature.AdvanceTime(dt);
        builder.Begin();
        armature.BuildMesh(builder);
    }
    // Covers no display (-1), each of the five entries, broken ones included, and an index far
    // past the end.
    for (int i : {-1, 0, 1, 2, 3, 4, 100})
        armature.SetDisplayIndex(armature.slots()[0], i);
}

// Armature a shows b as a display, and b shows a. Following these links without a stop would never
// end, so building and advancing must cut the cycle. Nothing in it has a picture or a mesh, hence
// no bounds.
TEST(DragonBonesReaderTest, SubArmaturesThatNameThemselvesStop) {
    std::string json = R"({"armature":[{"name":"a","bone":[{"name":"r"}],"slot":[{"name":"s","parent":"r"}],
        "skin":[{"slot":[{"name":"s","display":[{"type":"armature","name":"b"}]}]}]},
        {"name":"b","bone":[{"name":"r"}],"slot":[{"name":"s","parent":"r"}],
        "skin":[{"slot":[{"name":"s","display":[{"type":"armature","name":"a"}]}]}]}]})";
    auto data = ReadDragonBones(json);
    ASSERT_NE(data, nullptr);
    Armature armature(data->GetArmature("a"), data);
    armature.AdvanceTime(0.1f);
    Vector2 lo, hi;
    EXPECT_FALSE(armature.Bounds(lo, hi));
}

// Two of the three sub-textures are kept, as the last has no name. The far corner of "head" is at
// pixel (32, 16) of a 64 x 32 page, which is 0.5 in both directions. "arm" is 16 x 32 upright but
// lies turned on the page, taking 32 x 16 from x = 32, so its right edge is at 64 and u = 1. The
// page's top is v = 1.
TEST(DragonBonesReaderTest, AtlasReadsSubTexturesAndTheirUvs) {
    std::string json = R"({"name":"hero","imagePath":"hero_tex.png","width":64,"height":32,"SubTexture":[
        {"name":"head","x":0,"y":0,"width":32,"height":16,"frameX":-2,"frameY":-1,"frameWidth":36,"frameHeight":18},
        {"name":"arm","x":32,"y":0,"width":16,"height":32,"rotated":true},{"x":1}]})";
    std::string error;
    auto atlas = TextureAtlasData::Parse(json, "", error);
    ASSERT_NE(atlas, nullptr) << error;
    EXPECT_EQ(atlas->name, "hero");
    EXPECT_EQ(atlas->imagePath, "hero_tex.png");
    EXPECT_EQ(atlas->page.width, 64);
    ASSERT_EQ(atlas->subTextures.size(), 2u);
    const SubTexture* head = atlas->Find("head");
    ASSERT_NE(head, nullptr);
    // The frame is the size before the empty margins were trimmed, so it is read apart from the 32
    // pixels of the packed width.
    EXPECT_EQ(head->frameWidth, 36);
    Vector2 uv = head->TextureUV(atlas->page, 1, 1);
    EXPECT_NEAR(uv.x, 0.5f, 1e-5f);
    EXPECT_NEAR(uv.y, 0.5f, 1e-5f);
    // The rotated picture's top-left corner is the top-right of its place on the page.
    uv = atlas->Find("arm")->TextureUV(atlas->page, 0, 0);
    EXPECT_NEAR(uv.x, 1.0f, 1e-5f);
    EXPECT_NEAR(uv.y, 1.0f, 1e-5f);
    EXPECT_EQ(TextureAtlasData::Parse(R"({"imagePath":"x"})", "", error), nullptr);
    // A caller can tell the two kinds of file apart by content, so an atlas must match one check
    // and fail the other.
    EXPECT_TRUE(LooksLikeAtlas(json));
    EXPECT_FALSE(LooksLikeSkeleton(json));
}

// The factory keeps parsed data under a key, and BuildArmature looks an armature up by its name
// and that key. An unknown name or a removed key gives null. A third argument picks a skin other
// than the default.
TEST(DragonBonesReaderTest, FactoryBuildsWithRegisteredAtlasesAndSkins) {
    DragonBonesFactory factory;
    std::string error;
    std::string json = ArmatureJson(R"([{"name":"root"}])", R"([{"name":"s","parent":"root"}])",
                                    R"([{"name":"","slot":[{"name":"s","display":[{"name":"one"}]}]},
                                        {"name":"blue","slot":[{"name":"s","display":[{"name":"two"}]}]}])");
    ASSERT_NE(factory.ParseDragonBonesData(json, "_tmpID", error), nullptr) << error;
    EXPECT_EQ(factory.BuildArmature("nope", "_tmpID"), nullptr);
    auto a = factory.BuildArmature("a", "_tmpID");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetSlot("s")->display()->name, "one");
    EXPECT_EQ(factory.BuildArmature("a", "_tmpID", "blue")->GetSlot("s")->display()->name, "two");
    // Removal ends new builds under this key. The armature built earlier shares ownership of the
    // data, so its displays stay valid.
    factory.RemoveDragonBonesData("_tmpID");
    EXPECT_EQ(factory.BuildArmature("a", "_tmpID"), nullptr);
    EXPECT_EQ(a->GetSlot("s")->display()->name, "one") << "built armatures keep their data";
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// Reads the file byte for byte. A file that cannot be opened gives an empty string, so the failure
// shows up when the text is parsed.
std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs the sample character through the whole path: skeleton and atlas are registered under the
// same key, an armature is built from them, and its animations and skins are used. The counts and
// names follow the sample's files, so editing the sample means updating them here.
TEST(DragonBonesSampleCharacterTest, LoadsPlaysAndSwitchesSkins) {
    std::string dir = std::string(NARRAVEL_SOURCE_DIR) + "/samples/skeletal/dragonbones/";
    platform::dragonbones::DragonBonesFactory factory;
    std::string error;
    ASSERT_NE(factory.ParseDragonBonesData(ReadText(dir + "hero_ske.json"), "hero", error), nullptr) << error;
    ASSERT_NE(factory.ParseTextureAtlasData(ReadText(dir + "hero_tex.json"), "hero", error), nullptr) << error;
    auto a = factory.BuildArmature("hero", "hero");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->data().defaultAnimation, "idle");
    EXPECT_EQ(a->data().skins.size(), 2u);
    EXPECT_EQ(a->data().animations.size(), 3u);
    platform::skeletal::SkeletalMeshBuilder builder;
    for (const char* name : {"idle", "wave", "nod"}) {
        ASSERT_NE(a->animation().Play(name), nullptr) << name;
        a->AdvanceTime(0.3f);
        // The builder is reused, so Begin has to clear it. Without that the count would grow to 28
        // and 42 instead of staying at 14.
        builder.Begin();
        a->BuildMesh(builder);
        EXPECT_EQ(builder.vertexCount(), 4u + 4u + 6u) << name;
    }
    // The hand sits at the arm's end: (9, 2) in armature space at rest.
    a->animation().Stop();
    // Stop alone is not enough to read the rest pose; this step recomputes the bones without an
    // animation.
    a->AdvanceTime(0);
    EXPECT_NEAR(a->GetBone("hand")->globalX, 9, 1e-3f);
    EXPECT_NEAR(a->GetBone("hand")->globalY, 2, 1e-3f);
    // "nod" left the head on its second display; the other skin keeps the index.
    a->ReplaceSkin(*a->data().FindSkin("alt"));
    EXPECT_EQ(a->GetSlot("head")->display()->name, "head");
    // In this skin the second entry is "head" and the first "head_alt", so the name changes only
    // when the index is set to 0.
    a->SetDisplayIndex(*a->GetSlot("head"), 0);
    EXPECT_EQ(a->GetSlot("head")->display()->name, "head_alt");
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

// A character exported in the 5.0 layout: whole transforms per bone key, display index and colour in one
// slot key list. Its walk swings the leg from -40 to 40 degrees and back over a second.
TEST(DragonBonesVersion50Test, TheWalkMovesTheLegAndSkippedTimelinesWarnOnce) {
    // The capture has to exist before the file is read, because the warnings checked below are
    // logged during reading.
    LogCapture log;
    auto data = ReadDragonBones(ReadText(std::string(NARRAVEL_SOURCE_DIR) + "/tests/data/skeletal/walker_ske.json"));
    ASSERT_NE(data, nullptr);
    // Both animations carry event keys ("frame"), which are not read: one line for the file.
    size_t eventLines = 0;
    // Each comparison adds 1 or 0. This count shows that the one warning is about event keys, and
    // the total after it that there is no other.
    for (const auto& e : log.Entries())
        eventLines +=
            e.level == LogLevel::Warning && e.message.find("animation timeline \"frame\"") != std::string::npos;
    EXPECT_EQ(eventLines, 1u);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u) << "the 5.0 bone and slot lists are read, not skipped";

    Armature a(data->armatures.front(), data);
    AnimationState* walk = a.animation().Play("walk", 0);
    ASSERT_NE(walk, nullptr);
    // The loop below advances by 0, so a fade would make no progress and the pose would stay
    // blended. With no fade the walk has its full weight at once.
    walk->fadeTotal = 0;
    struct Case {
        float at, legDegrees, hipY, legScale, red;
        int display;
    };
    // The swing is centred on 90 degrees. At 0.8 s the way back is 0.3 / 0.5 = 60 percent done:
    // the leg is at 130 - 0.6 * 80 = 82, the hip at -34 + 0.6 * 4 = -31.6 and the scale at 1.2 -
    // 0.6 * 0.2 = 1.08. Red stays at 1 in the second half, and the display steps without blending.
    for (const Case& c : {Case{0, 50, -30, 1, 0.5f, 0}, Case{0.25f, 90, -32, 1.1f, 0.75f, 0},
                          Case{0.5f, 130, -34, 1.2f, 1, 1}, Case{0.8f, 82, -31.6f, 1.08f, 1, 0}}) {
        // Jumps to a time and then applies the pose with a step of 0, so a row does not depend on
        // the time of the row before.
        walk->SetCurrentTime(c.at);
        a.AdvanceTime(0);
        const Bone& leg = *a.GetBone("leg");
        EXPECT_NEAR(leg.rotation * 180 / float(M_PI), c.legDegrees, 0.01f) << c.at;
        EXPECT_NEAR(leg.scaleX, c.legScale, 1e-4f) << c.at;
        EXPECT_NEAR(a.GetBone("hip")->y, c.hipY, 1e-3f) << c.at;
        EXPECT_NEAR(a.GetSlot("leg")->color.r, c.red, 1e-3f) << c.at;
        EXPECT_EQ(a.GetSlot("leg")->displayIndex(), c.display) << c.at;
    }
}

// A timeline the reader does not know is named once, however many animations and bones carry it; the
// 5.5 lists beside it still play.
TEST(DragonBonesVersion50Test, UnknownTimelinesAreNamedOnce) {
    // The same bone text goes into both animations, so the unknown list is met twice and must
    // still give one warning.
    std::string bone = R"({"name":"root","wobbleFrame":[{"duration":1}],"rotateFrame":[{"duration":2,"tweenEasing":0,
        "rotate":0},{"duration":0,"rotate":90}]})";
    LogCapture log;
    auto data = ReadDragonBones(ArmatureJson(R"([{"name":"root"}])", "[]", "[]",
                                             R"([{"name":"a","duration":2,"bone":[)" + bone + R"(]},
                                                 {"name":"b","duration":2,"bone":[)" +
                                                 bone + R"(]}])"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "bone timeline \"wobbleFrame\""));
    ASSERT_EQ(data->armatures.front()->animations.size(), 2u);
    // Looks at the second animation, where the unknown list is met again: its rotate list must
    // still have both keys.
    EXPECT_EQ(data->armatures.front()->animations[1].bones.front().rotate.size(), 2u);
}

} // namespace
} // namespace narravel::test
