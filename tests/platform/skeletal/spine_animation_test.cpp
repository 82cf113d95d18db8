// Animations sampled at and between keys, track mixing, skins and the sample character's timelines.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "spine_test_support.h"

namespace narravel::test {
namespace {

using namespace platform::spine;

// Poses skeletons built from short JSON texts, and a sample character read from disk, at chosen
// times and compares bones, slots and draw order with known values. The key and curve tests pose a
// new skeleton per sample, so samples can't affect one another. The AnimationState tests keep one
// skeleton and need Update, which moves time on, before Apply, which writes the pose.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// One bone "b" with the given animations.
std::shared_ptr<SkeletonData> OneBone(const std::string& version, const std::string& animations) {
    // The setup x of 1 and rotation of 5 are not zero, so a key that replaced the setup value
    // instead of adding to it would show. The animations text is pasted between braces as it
    // stands and so carries no outer braces of its own.
    return ReadSkeleton(R"({"skeleton":{"spine":")" + version + R"("},"bones":[{"name":"root"},)" +
                        R"({"name":"b","parent":"root","x":1,"rotation":5}],"animations":{)" + animations + "}}");
}

float PoseAt(SkeletonData& data, const char* animation, float time, float Bone::*field) {
    // Skeleton takes a shared pointer, but the caller keeps ownership: the deleter does nothing,
    // as a real one would free the data a second time. The data has to outlive this call.
    Skeleton skeleton(std::shared_ptr<const SkeletonData>(&data, [](const SkeletonData*) {}));
    ApplyAnimation(*data.FindAnimation(animation), skeleton, time, 1);
    return skeleton.FindBone("b")->*field;
}

TEST(SpineAnimationTest, LinearAndSteppedKeysAtAndBetweenKeys) {
    auto data = OneBone("4.1.0", R"("a":{"bones":{"b":{
        "translate":[{"x":0},{"time":1,"x":10,"y":-4},{"time":2,"x":10,"y":-4}],
        "rotate":[{"value":10,"curve":"stepped"},{"time":1,"value":50}]}}})");
    ASSERT_NE(data, nullptr);
    // The latest key of all timelines sets the duration: translation ends at 2 s, rotation at 1 s.
    EXPECT_FLOAT_EQ(data->FindAnimation("a")->duration, 2);
    struct Case {
        float time, x, y, rotation;
    };
    // Translation adds to the setup x of 1; rotation adds to the setup 5 and holds until the next key.
    for (Case c :
         {Case{0, 1, 0, 15}, Case{0.25f, 3.5f, -1, 15}, Case{0.5f, 6, -2, 15}, Case{0.999f, 10.99f, -3.996f, 15},
          Case{1, 11, -4, 55}, Case{1.5f, 11, -4, 55}, Case{9, 11, -4, 55}}) {
        // At 0.25 s x is 1 + 0.25 * 10 = 3.5 and y is 0.25 * -4 = -1. A time of 9 s, past the last
        // key, gives the pose of the end.
        EXPECT_NEAR(PoseAt(*data, "a", c.time, &Bone::x), c.x, 1e-3f) << c.time;
        EXPECT_NEAR(PoseAt(*data, "a", c.time, &Bone::y), c.y, 1e-3f) << c.time;
        EXPECT_NEAR(PoseAt(*data, "a", c.time, &Bone::rotation), c.rotation, 1e-3f) << c.time;
    }
}

TEST(SpineAnimationTest, BezierCurvesOfBothEditorLayoutsGiveTheSameValues) {
    // Control times at thirds make time linear in the curve parameter s, so the value is
    // 10 (3 s^2 - 2 s^3): 1.5625 at a quarter, 5 half way, 8.4375 at three quarters.
    auto current = OneBone("4.2.1", R"("a":{"bones":{"b":{"translatex":[
        {"value":0,"curve":[0.3333333,0,0.6666667,10]},{"time":1,"value":10}]}}})");
    // This layout gives the control points as fractions of the step between two keys, so c4 is 1
    // where the newer one writes the value 10.
    auto older = OneBone("3.8.99", R"("a":{"bones":{"b":{"translate":[
        {"x":0,"curve":0.3333333,"c2":0,"c3":0.6666667,"c4":1},{"time":1,"x":10}]}}})");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(older, nullptr);
    for (auto [t, want] : {std::pair{0.25f, 1.5625f}, {0.5f, 5.0f}, {0.75f, 8.4375f}, {1.0f, 10.0f}}) {
        EXPECT_NEAR(PoseAt(*current, "a", t, &Bone::x) - 1, want, 2e-3f) << t;
        EXPECT_NEAR(PoseAt(*older, "a", t, &Bone::x) - 1, want, 2e-3f) << t;
    }
}

TEST(SpineAnimationStateTest, HalfWayThroughAMixGivesTheMeanOfBothPoses) {
    // Each animation has a single key, so its pose is the same at any time and only the mix weight
    // changes the result.
    auto data = OneBone("4.1.0", R"("from":{"bones":{"b":{"rotate":[{"value":10}],"translate":[{"x":4}]}}},
        "to":{"bones":{"b":{"rotate":[{"value":30}],"translate":[{"x":8,"y":2}]}}})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    AnimationState state(data);
    state.SetAnimation(0, "from", true);
    state.Update(0.3f);
    auto to = state.SetAnimation(0, "to", true);
    // Set before the next Update, so that its 0.5 s are half of a 1 s mix.
    to->mixDuration = 1;
    state.Update(0.5f);
    state.Apply(skeleton);
    const Bone& b = *skeleton.FindBone("b");
    // The means are (10 + 30) / 2 = 20 for rotation, (4 + 8) / 2 = 6 for x and, with the missing y
    // counting as 0, (0 + 2) / 2 = 1.
    EXPECT_NEAR(b.rotation, 5 + 20, 1e-3f);
    EXPECT_NEAR(b.x, 1 + 6, 1e-3f);
    EXPECT_NEAR(b.y, 1, 1e-3f);
    // Once the mix is over only the new pose is left.
    state.Update(0.6f);
    state.Apply(skeleton);
    EXPECT_NEAR(b.rotation, 35, 1e-3f);
    EXPECT_EQ(to->mixingFrom(), nullptr);
}

TEST(SpineAnimationStateTest, TracksLayerLoopAndScaleTime) {
    auto data = OneBone("4.1.0", R"("turn":{"bones":{"b":{"rotate":[{"value":0},{"time":2,"value":20}]}}},
        "move":{"bones":{"b":{"translate":[{"y":0},{"time":1,"y":10}]}}})");
    ASSERT_NE(data, nullptr);
    Skeleton skeleton(data);
    AnimationState state(data);
    auto turn = state.SetAnimation(0, "turn", true);
    auto move = state.SetAnimation(1, "move", false);
    // Scales this track alone: 2.5 s count as 5 s here, while the turn on track 0 wraps to 2.5 - 2
    // = 0.5 s and has the value 20 * 0.5 / 2 = 5.
    move->timeScale = 2;
    state.Update(2.5f);
    state.Apply(skeleton);
    const Bone& b = *skeleton.FindBone("b");
    EXPECT_NEAR(b.rotation, 5 + 5, 1e-3f); // looped to 0.5 s
    EXPECT_NEAR(b.y, 10, 1e-3f);           // 5 s of a 1 s animation, held at its end
    EXPECT_EQ(state.GetCurrent(1)->trackIndex(), 1);
    EXPECT_THROW(state.SetAnimation(0, "missing", true), std::invalid_argument);
    EXPECT_THROW(state.SetAnimation(-1, "turn", true), std::invalid_argument);
    state.ClearTracks();
    EXPECT_EQ(state.GetCurrent(0), nullptr);
    // With no track left, Apply has to bring the bone back from 10 to its setup rotation of 5, not
    // leave the last pose standing.
    state.Apply(skeleton);
    EXPECT_NEAR(b.rotation, 5, 1e-6f);
}

// GoogleTest makes a new fixture object for each test, so a skin or pose set in one doesn't reach
// the next. If an assertion in SetUp fails, the test body isn't run, so the tests can count on a
// loaded skeleton.
class SpineCharacterTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        atlas = SpineAtlas::Parse(ReadAll(SampleFile("character.atlas")), {}, nullptr, error);
        ASSERT_NE(atlas, nullptr) << error;
        data = ReadSkeleton(ReadAll(SampleFile("character.json")), atlas);
        ASSERT_NE(data, nullptr);
        skeleton = std::make_unique<Skeleton>(data);
    }
    const Attachment* HeadAttachment() { return skeleton->FindSlot("head")->attachment; }

    std::shared_ptr<SpineAtlas> atlas;
    std::shared_ptr<SkeletonData> data;
    std::unique_ptr<Skeleton> skeleton;
};

TEST_F(SpineCharacterTest, SkinChangeSwapsTheAttachmentsOfTheSameName) {
    EXPECT_EQ(HeadAttachment(), nullptr); // the default skin has no head
    skeleton->SetSkin("green");
    ASSERT_NE(HeadAttachment(), nullptr);
    EXPECT_EQ(HeadAttachment()->region->name, "head");
    skeleton->SetSkin("blue");
    EXPECT_EQ(HeadAttachment()->region->name, "head-alt");
    // Attachments of the default skin stay.
    EXPECT_NE(skeleton->FindSlot("body")->attachment, nullptr);
    // An unknown skin throws and must leave the current one in place.
    EXPECT_THROW(skeleton->SetSkin("purple"), std::invalid_argument);
    EXPECT_EQ(HeadAttachment()->region->name, "head-alt");
}

TEST_F(SpineCharacterTest, WaveKeysColourDeformAndDrawOrder) {
    skeleton->SetSkin("green");
    ApplyAnimation(*data->FindAnimation("wave"), *skeleton, 0.5f, 1);
    const Slot& head = *skeleton->FindSlot("head");
    EXPECT_NEAR(head.color.g, 0xb0 / 255.0f, 1e-3f);
    // The numbers are slot indices from back to front: slot 2 has moved to the end and is drawn
    // last.
    EXPECT_EQ(skeleton->drawOrder(), (std::vector<int>{0, 1, 3, 4, 2}));
    // Deform offsets for the two top vertices (weighted: one influence each).
    const Slot& cape = *skeleton->FindSlot("cape");
    // Twelve floats are x and y for six influences; with one per vertex, 8 and 10 are the x
    // offsets of vertices 4 and 5, counted from 0.
    ASSERT_EQ(cape.deform.size(), 12u);
    EXPECT_FLOAT_EQ(cape.deform[8], 6);
    EXPECT_FLOAT_EQ(cape.deform[10], 6);
    EXPECT_FLOAT_EQ(cape.deform[0], 0);
    EXPECT_EQ(data->FindAnimation("wave")->events.size(), 1u);
    // Before the draw order key the setup order holds.
    skeleton->SetToSetupPose();
    ApplyAnimation(*data->FindAnimation("wave"), *skeleton, 0.25f, 1);
    EXPECT_EQ(skeleton->drawOrder(), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_NEAR(skeleton->FindSlot("cape")->deform[8], 3, 1e-4f);
}

} // namespace
} // namespace narravel::test
