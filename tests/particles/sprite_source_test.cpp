/*
 * Checks the numbers that sprite frames and frame animations give for drawing: quad corners, page
 * points and the frame shown at a given age. Each test builds its sprites from the one atlas entry
 * made by the helper at the top and compares results directly, with no bundle or particle system
 * involved. The animation test gives its four copies different page positions, so that a result
 * tells which frame was picked.
 */
#include <gtest/gtest.h>

#include "particles/sprite_source.h"

namespace narravel::test {
namespace {

using namespace player::particles;
using platform::Vector2;
using platform::Vector4;

AtlasData::Frame Frame(bool rotated = false) {
    AtlasData::Frame f;
    f.frame = {100, 50, 20, 10};
    f.spriteSourceSize = {3, 4, 20, 10};
    f.pivot = {0.5f, 0.5f};
    f.rotated = rotated;
    return f;
}

TEST(SpriteSourceTest, CornersAndRectFollowPivotAndAnchor) {
    SpriteFrame centred(Frame(), 0.5f, 0.5f);
    EXPECT_EQ(centred.corners, (std::array<Vector2, 4>{{{-10, 5}, {10, 5}, {10, -5}, {-10, -5}}}));
    EXPECT_EQ(centred.rect, (Vector4{10, 5, 0, 0}));
    // With the anchor at 0 the quad's lower left corner sits on the origin. The last two numbers
    // of rect, its centre, become (10, 5), while the first two stay half of the 20 x 10 size.
    SpriteFrame corner(Frame(), 0, 0);
    EXPECT_EQ(corner.corners, (std::array<Vector2, 4>{{{0, 10}, {20, 10}, {20, 0}, {0, 0}}}));
    EXPECT_EQ(corner.rect, (Vector4{10, 5, 10, 5}));
}

TEST(SpriteSourceTest, PagePointsOfPlainAndTurnedFrames) {
    SpriteFrame plain(Frame(), 0.5f, 0.5f);
    EXPECT_EQ(plain.uvs, (std::array<Vector2, 4>{{{100, 60}, {120, 60}, {120, 50}, {100, 50}}}));
    // Starts as true, so the false expected below proves that the call writes it.
    bool rotated = true;
    EXPECT_EQ(plain.GetUVRect(0, rotated), (Vector4{20, 10, 100, 50}));
    EXPECT_FALSE(rotated);
    SpriteFrame turned(Frame(true), 0.5f, 0.5f);
    // The plain frame's four points moved one place along: (120, 60) now comes first and (100, 60)
    // last.
    EXPECT_EQ(turned.uvs, (std::array<Vector2, 4>{{{120, 60}, {120, 50}, {100, 50}, {100, 60}}}));
    turned.GetUVRect(0, rotated);
    EXPECT_TRUE(rotated);
}

TEST(SpriteSourceTest, AnimationPicksFramesByAgeAndHoldsOrLoops) {
    AtlasData::Frame frames[4] = {Frame(), Frame(), Frame(), Frame()};
    for (int k = 0; k < 4; ++k)
        frames[k].frame.x = float(10 * k);
    frames[2].spriteSourceSize.w = 40; // trimmed differently: still drawn in the first frame's quad
    std::vector<const AtlasData::Frame*> list = {&frames[0], &frames[1], &frames[2], &frames[3]};
    SpriteFrameAnimation hold(list, 0.5f, 0.5f, 0.1f, false), loop(list, 0.5f, 0.5f, 0.1f, true);
    // At 0.1 s a frame, age 0.25 falls in frame 2. Age 0.45 would be frame 4 of 4, which holding
    // limits to 3 and looping wraps to 0.
    EXPECT_EQ(hold.FrameIndex(0.25f), 2u);
    EXPECT_EQ(hold.FrameIndex(0.45f), 3u);
    EXPECT_EQ(loop.FrameIndex(0.45f), 0u);
    EXPECT_EQ(hold.GetCorners(), hold.frames[0].corners);
    bool rotated = false;
    // Frame 2 starts at x = 20 on the page, so the third number shows which frame was used.
    EXPECT_FLOAT_EQ(hold.GetUVRect(0.25f, rotated).z, 20);
    SpriteFrameAnimation still(list, 0.5f, 0.5f, 0, true);
    for (float age : {0.0f, 1.0f, 1e30f})
        EXPECT_EQ(still.FrameIndex(age), 0u);
    // For these ages only the range matters: an index of 4 or more would read past the frame list.
    for (float age : {-1.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        EXPECT_LT(hold.FrameIndex(age), 4u);
        EXPECT_LT(loop.FrameIndex(age), 4u);
    }
}

} // namespace
} // namespace narravel::test
