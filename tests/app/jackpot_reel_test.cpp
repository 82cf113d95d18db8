/*
 * Pins down the geometry and timing of one reel, with no machine around it. MakeReel hangs a reel
 * in a bare canvas, and the tests move it by calling LayoutReel themselves, so the world is not
 * ticked here. Place and Scale read the outcome from the symbols' transforms; position, target and
 * highlight come from the reel. Positions are fractions of a full turn: with 5 symbols, symbol 2
 * is centred at 2 / 5 = 0.4.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/minigame/jackpot_reel.h"
#include "platform/core/world.h"
#include "platform/gfx_test_support.h"
#include "platform/ui/ui_builder.h"
#include "support/pump.h"

namespace narravel::app {
namespace {

using namespace platform;

class JackpotReelTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(test::SharedDevice(), nullptr); }
    // A reel of `count` symbols of 64 x 64 pixels in a rectangle `width` wide.
    std::unique_ptr<JackpotReel> MakeReel(int count, float width = 200) {
        Entity* parent = world.CreateEntity("Canvas");
        GetOrAddRect(*parent).SetSizeDelta({1080, 1920});
        Entity* window = UIBuilder::CreateObject(*parent, "Reel", UIRect::At({0, 0}, {width, 400}));
        std::vector<std::shared_ptr<Texture>> textures;
        for (int i = 0; i < count; ++i) {
            textures.push_back(Texture::FromPixels32(64, 64, std::vector<Color32>(64 * 64, Color32{})));
            textures.back()->SetName("symbol" + std::to_string(i));
        }
        // Each test keeps the reel as a local, so it is destroyed before the fixture's world with
        // the entities it lays out.
        return std::make_unique<JackpotReel>(GetOrAddRect(*window), textures);
    }
    static Vector2 Place(const JackpotReel& reel, size_t i) {
        return reel.symbols[i]->rectTransform().anchoredPosition();
    }
    static float Scale(const JackpotReel& reel, size_t i) {
        return reel.symbols[i]->GetEntity().GetTransform().LocalScale().x;
    }
    // The timeline counts whole milliseconds and truncates each frame's time: frames of 10.5 ms move it
    // by exactly 10 ms.
    static constexpr float kFrame = 0.0105f;
    // The count is rounded because seconds * 100 in float need not be a whole number: 0.3 gives 30
    // frames, which is 300 ms on the timeline.
    static void Frames(JackpotReel& reel, float seconds) {
        test::Pump([&reel](double step) {
            reel.LayoutReel(float(step));
        }).Frames(int(std::lround(seconds * 100)), kFrame);
    }

    World world;
};

TEST_F(JackpotReelTest, ConstructionMakesOneUntappableImagePerTextureAndLaysThemOut) {
    auto reel = MakeReel(5);
    ASSERT_EQ(reel->symbols.size(), 5u);
    EXPECT_EQ(reel->symbols[3]->GetEntity().Name(), "symbol3");
    EXPECT_FALSE(reel->symbols[0]->raycastTarget);
    EXPECT_EQ(reel->target, -1);
    EXPECT_FALSE(reel->IsRolling());
    // Symbol 0 centred; neighbours 0.8 W apart; the strip wraps after n symbols.
    EXPECT_NEAR(Place(*reel, 0).y, 0, 1e-3f);
    EXPECT_NEAR(Place(*reel, 1).y, 160, 1e-3f);
    // Symbol 4 of 5 takes the short way round and stands at place -1, hence -160 and not 4 * 160 =
    // 640.
    EXPECT_NEAR(Place(*reel, 4).y, -160, 1e-3f);
    EXPECT_NEAR(Scale(*reel, 1), 0.7f * 200 / 64, 1e-4f);
}

TEST_F(JackpotReelTest, RollToLandsOnTheSymbolAndStopsRollingAfterOnePointSixSeconds) {
    auto reel = MakeReel(5);
    // Spinning first makes the roll start away from rest, with a speed that RollTo has to take
    // back to 0.
    reel->speed = 1;
    Frames(*reel, 0.3f);
    int sets = 0;
    float setAt = -1, elapsed = 0, highest = 0;
    bool wentBack = false;
    reel->RollTo(2, [&] {
        ++sets;
        setAt = elapsed;
    });
    EXPECT_EQ(reel->speed, 0);
    EXPECT_EQ(reel->target, 2);
    EXPECT_TRUE(reel->IsRolling());
    for (int i = 0; i < 160; ++i) {
        elapsed += 0.01f;
        reel->LayoutReel(kFrame);
        // One full turn plus 0.4 unwraps to 1.4: the landing passes it and comes back.
        float unwrapped = reel->position + (elapsed > 0.2f && reel->position < 0.7f ? 1.0f : 0.0f);
        // From 0.2 s on, a position under 0.7 counts as the second turn: 0.42 reads as 1.42, so an
        // overshoot shows as a new highest value.
        if (unwrapped > highest) highest = unwrapped;
        if (highest > 1.4f && unwrapped < highest - 1e-3f) wentBack = true;
    }
    EXPECT_GT(highest, 1.41f);
    EXPECT_TRUE(wentBack);
    EXPECT_EQ(sets, 1);
    // The callback comes at 1.2 s, before the roll ends; the tolerance is about one frame.
    EXPECT_NEAR(setAt, 1.2f, 0.011f);
    EXPECT_FALSE(reel->IsRolling());
    EXPECT_NEAR(reel->position, 0.4f, 1e-3f);
    // A full turn is 5 * 160 = 800 pixels, so the 1e-3 allowed on the position makes up to 0.8
    // pixels here.
    EXPECT_NEAR(Place(*reel, 2).y, 0, 1.0f);
    EXPECT_NEAR(reel->highlight, 1, 1e-3f);
    EXPECT_NEAR(Scale(*reel, 2), 0.7f * 200 / 64, 1e-2f);
}

TEST_F(JackpotReelTest, TheLandedSymbolIsEnlargedWhileItSettles) {
    auto reel = MakeReel(5);
    reel->RollTo(1, nullptr);
    Frames(*reel, 1.2f);
    // At 1.2 s the enlargement is at 1.1; by the end of the roll it is back at 1.
    EXPECT_NEAR(reel->highlight, 1.1f, 2e-3f);
    EXPECT_NEAR(Scale(*reel, 1), 1.1f * 0.7f * 200 / 64, 1e-2f);
    EXPECT_NEAR(Scale(*reel, 0), 0.7f * 200 / 64, 1e-4f); // outside the centre window
}

TEST_F(JackpotReelTest, FreeSpinMovesByTheSpeedAndWraps) {
    auto reel = MakeReel(4);
    reel->SetPosition(0.9f);
    reel->speed = 1;
    reel->LayoutReel(0.25f);
    // Speed is in turns per second: 0.9 + 1 * 0.25 = 1.15, which wraps to 0.15.
    EXPECT_NEAR(reel->position, 0.15f, 1e-5f);
    reel->SetPosition(-0.25f);
    EXPECT_NEAR(reel->position, 0.75f, 1e-6f);
}

TEST_F(JackpotReelTest, AStripOfNoWidthPlacesEverySymbolAtTheCentre) {
    auto reel = MakeReel(3, 0);
    reel->speed = 0.5f;
    reel->LayoutReel(0.3f);
    // Spacing and scale are both multiples of the width, so both are 0. The exact comparison would
    // also fail on a NaN from a division by the width.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Place(*reel, i).y, 0);
        EXPECT_EQ(Scale(*reel, i), 0);
    }
}

TEST_F(JackpotReelTest, ResetReelReturnsToRest) {
    auto reel = MakeReel(5);
    reel->RollTo(3, nullptr);
    // 1.1 s is in the middle of the roll, so the reset has to drop a running animation and not
    // just a finished one.
    Frames(*reel, 1.1f);
    reel->ResetReel();
    EXPECT_EQ(reel->position, 0);
    EXPECT_EQ(reel->target, -1);
    EXPECT_EQ(reel->highlight, 1);
    EXPECT_FALSE(reel->IsRolling());
    EXPECT_NEAR(Place(*reel, 0).y, 0, 1e-4f);
}

} // namespace
} // namespace narravel::app
