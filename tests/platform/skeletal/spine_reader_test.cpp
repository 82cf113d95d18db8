// The atlas and skeleton readers: both atlas syntaxes, texture coordinates, and a table of bad input
// that must give an error or a skipped part with a log line, never a crash.
#include <gtest/gtest.h>

#include "spine_test_support.h"
#include "support/log_capture.h"

namespace narravel::test {
namespace {

using namespace platform;
using namespace platform::spine;

// Feeds atlas and skeleton texts to the two parsers and checks what they keep and how they turn
// bad input down. A failed read returns null and fills the error string, while a lesser fault in
// an attachment or timeline lets the load go on and leaves a warning, which LogCapture picks up.
// The two atlas texts describe the same pages and regions and are shared by several tests, so a
// changed number has to change in both and in the expected values. Bad skeletons form a table that
// one parameterized test runs through.
constexpr const char* kOldAtlas = "\r\nhero.png\r\nsize: 128,64\r\nformat: RGBA8888\r\nfilter: Linear,Linear\r\n"
                                  "repeat: none\r\narm\r\n  rotate: true\r\n  xy: 2, 4\r\n  size: 20, 10\r\n"
                                  "  orig: 24, 12\r\n  offset: 1, 2\r\n  index: -1\r\n\r\nsecond.png\r\n"
                                  "size: 16,16\r\nformat: RGBA8888\r\nfilter: Nearest,Nearest\r\nrepeat: none\r\n"
                                  "dot\r\n  rotate: false\r\n  xy: 0, 0\r\n  size: 16, 16\r\n  orig: 16, 16\r\n"
                                  "  offset: 0, 0\r\n  index: -1\r\n";
// Here bounds packs x, y, width and height, and offsets packs the two offsets with the original
// size, where the older syntax has separate xy, size, offset and orig lines. A rotate of 90 stands
// for the older true. Line ends and indentation differ as well, so the reader can't depend on
// either.
constexpr const char* kNewAtlas = "hero.png\n\tsize: 128, 64\n\tfilter: Linear, Linear\n\tpma: true\narm\n"
                                  "\tbounds: 2, 4, 20, 10\n\toffsets: 1, 2, 24, 12\n\trotate: 90\n\n"
                                  "second.png\n\tsize: 16, 16\ndot\n\tbounds: 0, 0, 16, 16\n";

TEST(SpineAtlasTest, BothSyntaxesReadTheSamePagesAndRegions) {
    for (const char* text : {kOldAtlas, kNewAtlas}) {
        std::string error;
        auto atlas = SpineAtlas::Parse(text, {}, nullptr, error);
        ASSERT_NE(atlas, nullptr) << error;
        ASSERT_EQ(atlas->pages().size(), 2u);
        EXPECT_EQ(atlas->pages()[0].name, "hero.png");
        EXPECT_EQ(atlas->pages()[0].width, 128);
        EXPECT_EQ(atlas->pages()[1].height, 16);
        // Sizes are those of the picture before it was turned, 20 by 10, although on the page it
        // covers 10 by 20 pixels.
        const AtlasRegion* arm = atlas->FindRegion("arm");
        ASSERT_NE(arm, nullptr);
        EXPECT_EQ(arm->page, 0);
        EXPECT_EQ(arm->x, 2);
        EXPECT_EQ(arm->y, 4);
        EXPECT_EQ(arm->width, 20);
        EXPECT_EQ(arm->height, 10);
        EXPECT_EQ(arm->originalWidth, 24);
        EXPECT_EQ(arm->originalHeight, 12);
        EXPECT_FLOAT_EQ(arm->offsetX, 1);
        EXPECT_FLOAT_EQ(arm->offsetY, 2);
        EXPECT_EQ(arm->degrees, 90);
        // A region belongs to the page whose header came last before it, here the one after the
        // blank line.
        EXPECT_EQ(atlas->FindRegion("dot")->page, 1);
    }
    std::string error;
    // Checked apart from the loop because only the newer text has a pma line.
    EXPECT_TRUE(SpineAtlas::Parse(kNewAtlas, {}, nullptr, error)->pages()[0].premultipliedAlpha);
}

TEST(SpineAtlasTest, RegionCornersMapOntoThePageWithRotationAndWhitespace) {
    std::string error;
    auto atlas = SpineAtlas::Parse(kNewAtlas, {}, nullptr, error);
    ASSERT_NE(atlas, nullptr);
    const auto& page = atlas->pages()[0];
    const AtlasRegion& arm = *atlas->FindRegion("arm");
    // The stripped picture's top-left (1, 12 - 10 - 2 = 0 in the unstripped one) is stored turned a
    // quarter clockwise: at the page's (x + height, y) = (12, 4), from the top.
    Vector2 tl = arm.TextureUV(page, 1.0f / 24, 0);
    // TextureUV takes fractions of the unstripped picture, measured from its top-left, and returns
    // v counted from the bottom of the page, hence the 1 minus: 4 pixels down a page 64 high is 1
    // - 4 / 64 = 0.9375.
    EXPECT_NEAR(tl.x, 12.0f / 128, 1e-5f);
    EXPECT_NEAR(tl.y, 1 - 4.0f / 64, 1e-5f);
    // Its bottom-right lands at (x, y + width) = (2, 24).
    Vector2 br = arm.TextureUV(page, 21.0f / 24, 10.0f / 12);
    // The 21 is the left offset of 1 plus the width of 20, and the 10 is the full height, as no
    // blank rows were stripped at the top.
    EXPECT_NEAR(br.x, 2.0f / 128, 1e-5f);
    EXPECT_NEAR(br.y, 1 - 24.0f / 64, 1e-5f);
}

TEST(SpineAtlasTest, PagesTakeTexturesByNameAndACopyOfTheTemplate) {
    auto texture = Texture::White();
    auto templ = std::make_shared<Material>(nullptr);
    std::string error;
    // The key "second" has no extension, yet has to match the page second.png. The other page gets
    // no entry, which leaves its texture null and isn't an error.
    auto atlas = SpineAtlas::Parse(kOldAtlas, {{"second", texture}}, templ, error);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pages()[0].texture, nullptr);
    EXPECT_EQ(atlas->pages()[1].texture, texture);
    ASSERT_EQ(atlas->Materials().size(), 2u);
    // A material per page, and not the template object itself, so that a change to a page's
    // material leaves the template as it was.
    EXPECT_NE(atlas->Materials()[0], templ);
}

struct BadAtlas {
    const char* name;
    const char* text;
};

TEST(SpineAtlasTest, MalformedEntriesAreErrors) {
    // Each text has one fault: letters for numbers, one number where two are needed, a width
    // beyond the 32-bit limit of 2147483647, a turn that is no quarter turn, and a negative width.
    // All have to fail the whole parse, not just drop the region.
    for (BadAtlas c :
         {BadAtlas{"Letters", "p.png\nsize: a,b\n"}, BadAtlas{"Short", "p.png\nsize: 1\n"},
          BadAtlas{"Huge", "p.png\nsize: 4,4\nr\nbounds: 0,0,99999999999,1\n"},
          BadAtlas{"Rotation", "p.png\nr\nrotate: 45\n"}, BadAtlas{"NegativeSize", "p.png\nr\nbounds: 0,0,-3,4\n"}}) {
        // A new string per case, so that a message from an earlier one can't satisfy the check
        // below.
        std::string error;
        EXPECT_EQ(SpineAtlas::Parse(c.text, {}, nullptr, error), nullptr) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
    }
    std::string error;
    // Empty text is a valid atlas without pages, unlike the malformed ones above.
    auto empty = SpineAtlas::Parse("", {}, nullptr, error);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->pages().empty());
}

// The name becomes part of the test's name, so it has to be unique in the table and made of
// letters, digits or underscores.
struct BadSkeleton {
    const char* name;
    const char* json;
    const char* error; // part of the error, or null when the load succeeds with a warning
};

class SpineBadSkeletonTest : public ::testing::TestWithParam<BadSkeleton> {};

TEST_P(SpineBadSkeletonTest, GivesAnErrorOrSkipsWithALogLine) {
    const BadSkeleton& c = GetParam();
    // Has to exist before the parse, or the warnings logged during it would be missed.
    LogCapture log;
    std::string error;
    // There is no atlas in any of these rows, so none of them can fail for a region that an atlas
    // lacks.
    auto data = SkeletonData::ParseJson(c.json, nullptr, error);
    if (c.error) {
        EXPECT_EQ(data, nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
        ASSERT_NE(data, nullptr) << error;
        EXPECT_GT(log.Count(LogLevel::Warning), 0u);
        // Whatever was kept can be posed, animated and drawn.
        Skeleton skeleton(data);
        AnimationState state(data);
        for (const auto& a : data->animations) {
            state.SetAnimation(0, a, true);
            state.Update(0.3f);
            // Apply sets the local pose from which the next call works out the world transforms,
            // so kept but odd values pass through both steps.
            state.Apply(skeleton);
            skeleton.UpdateWorldTransform();
        }
    }
}

// These macros expand to string literals that the compiler joins with their neighbours, so the
// outer braces and the commas between the parts are left to each row. Bone b has index 1, which
// the weighted meshes below refer to.
#define BONES R"("bones":[{"name":"root"},{"name":"b","parent":"root"}])"
#define SLOT R"("slots":[{"name":"s","bone":"b","attachment":"a"}])"
// The argument has to be a string literal too, as it is joined the same way; its commas are then
// part of the literal and don't split the macro's arguments.
#define SKIN(att) R"("skins":[{"name":"default","attachments":{"s":{"a":)" att "}}}]"

// Rows with a text expect a failed load, rows with nullptr a load with a warning. ParentCycle
// reports an unknown parent because a bone's parent has to be listed before it. A mesh whose
// vertices outnumber its uvs is weighted: each vertex is a count, then bone, x, y and weight per
// influence. So 1,0,0,0,0.5 is one influence on bone 0 with weight 0.5, scaled up to 1, while a
// leading 2000000000 is a count that the list can't hold. The number 1e999 is too large even for a
// double and fails as JSON; 1e300 fits a double but not a float.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpineBadSkeletonTest,
    ::testing::Values(
        BadSkeleton{"NotJson", "{\"bones\": [", "not valid JSON"},
        BadSkeleton{"NotAnObject", "[1,2,3]", "not a JSON object"},
        BadSkeleton{"NotASkeleton", R"({"name":"atlas"})", "not a Spine skeleton"},
        BadSkeleton{"NoBones", R"({"bones":[]})", "no bones"},
        BadSkeleton{"BoneNotObject", R"({"bones":[3]})", "not an object"},
        BadSkeleton{"ParentCycle", R"({"bones":[{"name":"root"},{"name":"a","parent":"b"},{"name":"b","parent":"a"}]})",
                    "unknown parent"},
        BadSkeleton{"SecondRoot", R"({"bones":[{"name":"root"},{"name":"other"}]})", "not the first bone"},
        BadSkeleton{"DuplicateBone", R"({"bones":[{"name":"root"},{"name":"root","parent":"root"}]})", "twice"},
        BadSkeleton{"SlotBone", R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"nope"}]})", "unknown bone"},
        BadSkeleton{"IkChain", R"({"bones":[{"name":"root"},{"name":"a","parent":"root"},{"name":"b","parent":"root"}],
            "ik":[{"name":"k","bones":["a","b"],"target":"root"}]})",
                    "child of the first"},
        BadSkeleton{"SkinSlot", R"({)" BONES R"(,"skins":[{"name":"default","attachments":{"x":{}}}]})",
                    "unknown slot"},
        BadSkeleton{"RegionMissingInAtlasIsFineWithoutAtlas",
                    R"({)" BONES "," SLOT "," SKIN(R"({"type":"spline"})") "}", nullptr},
        BadSkeleton{"MeshIndexPastVertices", R"({)" BONES "," SLOT "," SKIN(R"({"type":"mesh","uvs":[0,0,1,0,1,1],
            "triangles":[0,1,7],"vertices":[0,0,1,0,1,1]})") "}",
                    nullptr},
        BadSkeleton{"WeightsNotSummingAreScaled", R"({)" BONES "," SLOT "," SKIN(R"({"type":"mesh","uvs":[0,0,1,0,1,1],
            "triangles":[0,1,2],"vertices":[1,0,0,0,0.5,1,1,1,0,0.5,1,1,1,1,0.5]})") "}",
                    nullptr},
        BadSkeleton{"WeightBonePastList", R"({)" BONES "," SLOT "," SKIN(R"({"type":"mesh","uvs":[0,0,1,0,1,1],
            "triangles":[0,1,2],"vertices":[1,9,0,0,1,1,1,1,0,1,1,1,1,1,1]})") "}",
                    nullptr},
        BadSkeleton{"HugeBoneCount", R"({)" BONES "," SLOT "," SKIN(R"({"type":"mesh","uvs":[0,0,1,0,1,1],
            "triangles":[0,1,2],"vertices":[2000000000,0,0,0,1]})") "}",
                    nullptr},
        BadSkeleton{"HugeVertexCount", R"({)" BONES "," SLOT "," SKIN(R"({"type":"boundingbox","vertexCount":999999999,
            "vertices":[0,0]})") "}",
                    nullptr},
        BadSkeleton{"NonNumbers", R"({)" BONES "," SLOT "," SKIN(R"({"type":"mesh","uvs":[0,"x",1,0,1,1],
            "triangles":[0,1,2],"vertices":[0,0,1,0,1,1]})") "}",
                    nullptr},
        BadSkeleton{"OverflowingNumber", R"({"bones":[{"name":"root","x":1e999}]})", "not valid JSON"},
        BadSkeleton{"HugeNumbersAreIgnored", R"({"bones":[{"name":"root","x":1e300,"rotation":-1e300}],"animations":
            {"a":{"bones":{"root":{"wiggle":[]}}}}})",
                    nullptr},
        BadSkeleton{"UnknownTimelineKinds", R"({)" BONES R"(,"animations":{"a":{"bones":{"b":{"rotate":[{"time":1},
            {"time":0.5}],"wobble":[{}]},"ghost":{"rotate":[{}]}},"slots":{"s":{}},"physics":{},
            "drawOrder":[{"offsets":[{"slot":"nope","offset":99}]}],
            "deform":{"default":{"s":{"a":[{"offset":-5,"vertices":[1]}]}}}}}})",
                    nullptr},
        BadSkeleton{"BadCurves", R"({)" BONES R"(,"animations":{"a":{"bones":{"b":{"translate":[{"curve":[1,2]},
            {"time":1,"curve":{"x":1}}]}}}}})",
                    nullptr}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(SpineReaderTest, RegionMissingFromTheAtlasIsAnError) {
    std::string error;
    auto atlas = SpineAtlas::Parse(kNewAtlas, {}, nullptr, error);
    // The path, not the attachment's name a, is what gets looked up, and the atlas has only arm
    // and dot. With an atlas given, a missing region fails the load, and the error has to quote
    // its name.
    auto data = SkeletonData::ParseJson(R"({)" BONES "," SLOT "," SKIN(R"({"path":"leg"})") "}", atlas, error);
    EXPECT_EQ(data, nullptr);
    EXPECT_NE(error.find("'leg'"), std::string::npos);
}

TEST(SpineReaderTest, VersionComesFromTheSkeletonHeader) {
    auto data = ReadSkeleton(R"({"skeleton":{"spine":"3.8.99","width":5},"bones":[{"name":"root"}]})");
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->majorVersion, 3);
    EXPECT_EQ(data->minorVersion, 8);
    EXPECT_EQ(data->version, "3.8.99");
}

TEST(SpineReaderTest, LinkedMeshSharesItsParentsVerticesAndDeformKeys) {
    auto data = ReadSkeleton(R"({"skeleton":{"spine":"4.0.64"},)" BONES "," SLOT R"(,"skins":[
        {"name":"default","attachments":{"s":{"a":{"type":"mesh","uvs":[0,0,1,0,1,1],"triangles":[0,1,2],
            "vertices":[0,0,10,0,10,10]}}}},
        {"name":"alt","attachments":{"s":{"a":{"type":"linkedmesh","parent":"a","skin":"default"}}}}],
        "animations":{"bend":{"attachments":{"default":{"s":{"a":{"deform":[{"vertices":[0,5]}]}}}}}}})");
    ASSERT_NE(data, nullptr);
    // The linked mesh lists no geometry of its own, so the three indices and three vertices
    // checked here can only come from mesh a of the default skin.
    const Attachment* linked = data->FindSkin("alt")->Find(0, "a");
    ASSERT_NE(linked, nullptr);
    EXPECT_EQ(linked->triangles.size(), 3u);
    EXPECT_EQ(linked->worldVertexCount, 3);
    Skeleton skeleton(data);
    // The skin goes first, so that the slot holds the linked mesh when the key is applied. The key
    // is written for the default skin and still has to reach it.
    skeleton.SetSkin("alt");
    ApplyAnimation(*data->FindAnimation("bend"), skeleton, 0, 1);
    // Three unweighted vertices have 3 * 2 = 6 floats. The key lists just 0 and 5 and no offset,
    // so they fill the first two, x and y of vertex 0.
    ASSERT_EQ(skeleton.slots()[0].deform.size(), 6u);
    EXPECT_FLOAT_EQ(skeleton.slots()[0].deform[1], 5);
}

} // namespace
} // namespace narravel::test

namespace narravel::test {
namespace {

TEST(SpineReaderTest, KeysThatExpandBeyondTheBudgetAreSkipped) {
    // A mesh of 2,000 vertices and 5,000 empty deform keys would expand to 20 million floats.
    std::string uvs, verts, tris = "0,1,2";
    // Both lists get 4,000 numbers; equal lengths make the mesh unweighted, with two floats to
    // deform per vertex.
    for (int i = 0; i < 2000; ++i) {
        uvs += std::string(i ? "," : "") + "0,0";
        verts += std::string(i ? "," : "") + "1,1";
    }
    std::string keys;
    // An empty key takes three characters with its comma but stands for 4,000 floats, so 5,000 of
    // them turn about 15 KB of text into 80 MB.
    for (int i = 0; i < 5000; ++i)
        keys += std::string(i ? "," : "") + "{}";
    std::string json = R"({"bones":[{"name":"root"}],"slots":[{"name":"s","bone":"root","attachment":"m"}],
        "skins":[{"name":"default","attachments":{"s":{"m":{"type":"mesh","uvs":[)" +
                       uvs + R"(],"triangles":[)" + tris + R"(],"vertices":[)" + verts +
                       R"(]}}}}],"animations":{"a":{"deform":{"default":{"s":{"m":[)" + keys + "]}}}}}}";
    LogCapture log;
    auto data = ReadSkeleton(json);
    ASSERT_NE(data, nullptr);
    // Only the timeline is dropped: the skeleton loads and the animation can still be found by
    // name.
    EXPECT_TRUE(data->FindAnimation("a")->curves.empty());
    // The text of the warning shows that the limit was the reason, and not some other fault in the
    // long JSON.
    EXPECT_TRUE(log.Contains(platform::LogLevel::Warning, "size limit"));
}

} // namespace
} // namespace narravel::test
