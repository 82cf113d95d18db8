// Clip outlines split into convex pieces: the pieces cover the outline exactly (their areas add up to its
// area) for convex and concave outlines of either winding; bad outlines end in a defined answer.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "platform/skeletal/clip_polygon.h"

namespace narravel::test {
namespace {

using platform::Vector2;
using platform::skeletal::ClipPolygon;

float SignedArea(const std::vector<Vector2>& p) {
    float area = 0;
    for (size_t i = 0; i < p.size(); ++i)
        area += p[i].x * p[(i + 1) % p.size()].y - p[(i + 1) % p.size()].x * p[i].y;
    return area / 2;
}

bool ConvexCounterClockwise(const std::vector<Vector2>& p) {
    for (size_t i = 0; i < p.size(); ++i) {
        Vector2 a = p[i], b = p[(i + 1) % p.size()], c = p[(i + 2) % p.size()];
        if ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x) < -1e-6f) return false;
    }
    return true;
}

TEST(ClipPolygonTest, PiecesAreConvexAndCoverTheOutline) {
    struct Case {
        const char* name;
        std::vector<Vector2> outline;
        size_t pieces; // 0: any number
    };
    std::vector<Vector2> comb; // a comb of five teeth: many reflex corners
    for (int i = 0; i < 5; ++i)
        comb.insert(comb.end(), {{float(2 * i), 1}, {float(2 * i) + 1, 1}, {float(2 * i) + 1, 3}});
    comb.insert(comb.end(), {{10, 1}, {10, 0}, {0, 0}});
    std::vector<Vector2> cwU = {{-1, 1},    {-0.25f, 1}, {-0.25f, -0.25f}, {0.25f, -0.25f},
                                {0.25f, 1}, {1, 1},      {1, -1},          {-1, -1}};
    const Case cases[] = {
        {"ConvexSquareIsOnePiece", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, 1},
        {"ClockwiseSquareIsOnePiece", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1},
        {"LShape", {{-1, -1}, {1, -1}, {1, 0}, {0, 0}, {0, 1}, {-1, 1}}, 4},
        {"ClockwiseUShape", cwU, 0},
        {"CollinearCornersInAConcaveOutline", {{0, 0}, {1, 0}, {2, 0}, {2, 2}, {1, 1}, {0, 2}}, 0},
        {"Comb", comb, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClipPolygon clip;
        ASSERT_TRUE(clip.Set(c.outline));
        EXPECT_FALSE(clip.empty());
        if (c.pieces) {
            EXPECT_EQ(clip.pieces().size(), c.pieces);
        }
        float sum = 0;
        for (const auto& piece : clip.pieces()) {
            EXPECT_TRUE(ConvexCounterClockwise(piece));
            sum += SignedArea(piece);
        }
        EXPECT_NEAR(sum, std::fabs(SignedArea(c.outline)), 1e-4f);
    }
}

TEST(ClipPolygonTest, BadOutlinesGiveADefinedAnswer) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ClipPolygon clip;
    EXPECT_FALSE(clip.Set(std::vector<Vector2>{{0, 0}, {1, 0}})) << "two corners do not clip";
    EXPECT_TRUE(clip.empty());
    EXPECT_FALSE(clip.Set(std::vector<Vector2>{{0, 0}, {nan, 0}, {1, 1}}));
    EXPECT_TRUE(clip.empty());
    // No area (a line, or one point repeated): clipping is on and lets nothing through.
    EXPECT_TRUE(clip.Set(std::vector<Vector2>{{0, 0}, {1, 1}, {2, 2}}));
    EXPECT_TRUE(clip.pieces().empty());
    EXPECT_TRUE(clip.Set(std::vector<Vector2>{{3, 3}, {3, 3}, {3, 3}, {3, 3}}));
    EXPECT_TRUE(clip.pieces().empty());
    // A self-crossing outline (a bow tie with a notch) ends with some pieces, each convex.
    EXPECT_TRUE(clip.Set(std::vector<Vector2>{{0, 0}, {2, 2}, {2, 0}, {1, 0.5f}, {0, 2}}));
    for (const auto& piece : clip.pieces())
        EXPECT_TRUE(ConvexCounterClockwise(piece));
    // A concave outline with too many corners is refused; a convex one of the same size is one piece.
    std::vector<Vector2> star, circle;
    for (size_t i = 0; i < 2 * ClipPolygon::kMaxVertices; ++i) {
        const float angle = 6.2831853f * float(i) / float(2 * ClipPolygon::kMaxVertices);
        const float r = i % 2 ? 1.0f : 2.0f;
        star.push_back({r * std::cos(angle), r * std::sin(angle)});
        circle.push_back({std::cos(angle), std::sin(angle)});
    }
    EXPECT_FALSE(clip.Set(star));
    EXPECT_TRUE(clip.Set(circle));
    EXPECT_EQ(clip.pieces().size(), 1u);
}

} // namespace
} // namespace narravel::test
