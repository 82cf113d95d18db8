// Rect transform placement, canvas scaler sizes and automatic layout.
#include <gtest/gtest.h>

#include "platform/core/transform.h"
#include "ui_test_support.h"

namespace narravel::test {
namespace {

using namespace platform;

// Checks where rectangles end up: from anchors, pivots and offsets, from the canvas scaler, and
// from layout groups and fitters. Placement and scaling run from tables, with a struct for the
// case, a parameterised fixture and one test body, while the rest are single tests on the shared
// fixture. The placement tests read results straight after a setter, whereas the canvas and layout
// tests call UpdateCanvas before they read sizes that depend on it.
struct PlacementCase {
    const char* name;
    Vector2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
    Rect expectedRect;        // own rect (pivot at 0, 0)
    Vector2 expectedPosition; // local position in a 400 x 200 parent with centre pivot
};

class RectPlacement : public UiTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(RectPlacement, SizeAndPositionFollowAnchorsAndPivot) {
    const PlacementCase& c = GetParam();
    Entity* parent = world.CreateEntity("parent");
    auto& pr = GetOrAddRect(*parent);
    pr.SetSizeDelta({400, 200});
    Entity* child = world.CreateEntity("child", parent);
    auto& r = GetOrAddRect(*child);
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetSizeDelta(c.sizeDelta);
    r.SetAnchoredPosition(c.anchoredPosition);
    // The size is the anchors' share of the parent plus the size delta, and the rectangle's corner
    // is minus the pivot times that size. "Stretched" gives 400 - 20 = 380 by 200 - 10 = 190, so
    // with a centre pivot it starts at (-190, -95).
    EXPECT_EQ(r.rect(), c.expectedRect);
    // The position is the pivot's point within the anchor area, plus the anchored position,
    // measured from the parent's centre. For "TopLeftCorner" that is (-200, 100) + (10, -20) =
    // (-190, 80).
    Vector3 p = child->GetTransform().LocalPosition();
    EXPECT_FLOAT_EQ(p.x, c.expectedPosition.x);
    EXPECT_FLOAT_EQ(p.y, c.expectedPosition.y);
}

// The cases cover anchors at a point, stretched on one axis and stretched on both. With stretched
// anchors the size delta is added to the anchor area, so zero means "fill it": "RightHalf" is 200
// wide with a delta of 0.
const PlacementCase kPlacements[] = {
    {"CentredFixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {0, 0}, {-50, -25, 100, 50}, {0, 0}},
    {"TopLeftCorner", {0, 1}, {0, 1}, {0, 1}, {100, 50}, {10, -20}, {0, -50, 100, 50}, {-190, 80}},
    {"Stretched", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-20, -10}, {0, 0}, {-190, -95, 380, 190}, {0, 0}},
    {"StretchedWithPivotBottomLeft", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {5, 5}, {0, 0, 400, 200}, {-195, -95}},
    {"TopBand", {0, 1}, {1, 1}, {0.5f, 1}, {0, 40}, {0, 0}, {-200, -40, 400, 40}, {0, 100}},
    {"RightHalf", {0.5f, 0}, {1, 1}, {1, 0.5f}, {0, 0}, {0, 0}, {-200, -100, 200, 200}, {200, 0}},
};
INSTANTIATE_TEST_SUITE_P(Ui, RectPlacement, ::testing::ValuesIn(kPlacements),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(UiTest, OffsetsMoveOneCornerAndKeepTheOther) {
    Entity* parent = world.CreateEntity("parent");
    GetOrAddRect(*parent).SetSizeDelta({400, 200});
    auto& r = GetOrAddRect(*world.CreateEntity("child", parent));
    // Stretching puts the anchors on the parent's corners, so the offsets below are insets from
    // those corners.
    r.Stretch();
    r.SetOffsetMin({10, 20});
    r.SetOffsetMax({-30, -40});
    // 400 - 10 - 30 = 360 wide and 200 - 20 - 40 = 140 high.
    EXPECT_EQ(r.size(), (Vector2{360, 140}));
    EXPECT_EQ(r.offsetMin(), (Vector2{10, 20}));
    EXPECT_EQ(r.offsetMax(), (Vector2{-30, -40}));
    // Moving the lower-left corner has to change both the size and the anchored position, or the
    // opposite corner would move along. The size grows to 400 - 30 = 370 by 200 - 40 = 160.
    r.SetOffsetMin({0, 0});
    EXPECT_EQ(r.offsetMax(), (Vector2{-30, -40}));
    EXPECT_EQ(r.size(), (Vector2{370, 160}));
}

TEST_F(UiTest, ChildrenFollowAParentResize) {
    Entity* parent = world.CreateEntity("parent");
    auto& pr = GetOrAddRect(*parent);
    pr.SetSizeDelta({400, 200});
    Entity* child = world.CreateEntity("child", parent);
    auto& r = GetOrAddRect(*child);
    r.SetAnchors({1, 1}, {1, 1});
    r.SetSizeDelta({10, 10});
    // The child hangs on the top right corner, which goes from (200, 100) to (300, 150). There is
    // no update call in between, so the resize itself must place the child again.
    pr.SetSizeDelta({600, 300});
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, 300);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().y, 150);
}

// Code that moves a UI entity as a plain transform (a layout command of the story) keeps its move through
// later placings: the move becomes part of the anchored position.
TEST_F(UiTest, AMoveOfTheTransformSurvivesTheNextPlacing) {
    Entity* parent = world.CreateEntity("parent");
    auto& pr = GetOrAddRect(*parent);
    pr.SetSizeDelta({400, 200});
    Entity* child = world.CreateEntity("child", parent);
    auto& r = GetOrAddRect(*child);
    r.SetAnchors({0, 0}, {1, 0});
    r.SetSizeDelta({0, 50});
    const Vector3 before = child->GetTransform().LocalPosition(); // (0, -100): the bottom edge's middle
    child->GetTransform().SetLocalPosition({before.x + 60, before.y, before.z});
    // Placing computes the position from the anchors, so unless the move is first taken into the
    // anchored position, x would go back to 0 here.
    r.ForceUpdateRectTransforms();
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, before.x + 60);
    EXPECT_FLOAT_EQ(r.anchoredPosition().x, 60);
    // The bottom edge's middle goes from (0, -100) to (0, -150), so x keeps the 60 and y follows
    // the parent.
    pr.SetSizeDelta({600, 300}); // still moved by 60 from where the anchors put it
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().x, before.x + 60);
    EXPECT_FLOAT_EQ(child->GetTransform().LocalPosition().y, -150);
}

// The constant pixel cases use scaleFactor and leave reference and match at zero; the others use
// those two and leave scaleFactor at 1. A match of 0 follows the width and 1 the height.
struct ScalerCase {
    const char* name;
    CanvasScaler::ScaleMode mode;
    Vector2 reference;
    float match;
    float scaleFactor;
    int targetW, targetH;
    Vector2 expectedSize;
};

class CanvasScaling : public UiTest, public ::testing::WithParamInterface<ScalerCase> {};

TEST_P(CanvasScaling, CanvasRectangleIsTargetOverScale) {
    const ScalerCase& c = GetParam();
    CanvasSetup s;
    s.scaleMode = c.mode;
    s.referenceResolution = c.reference;
    s.matchWidthOrHeight = c.match;
    s.scaleFactor = c.scaleFactor;
    Canvas* canvas = MakeCanvas(c.targetW, c.targetH, s);
    canvas->UpdateCanvas();
    Vector2 size = canvas->rectTransform().size();
    EXPECT_NEAR(size.x, c.expectedSize.x, 0.01f);
    EXPECT_NEAR(size.y, c.expectedSize.y, 0.01f);
    // The rectangle exactly covers the camera's view: its height is twice the orthographic size.
    float worldHeight = size.y * canvas->GetTransform().LocalScale().y;
    EXPECT_NEAR(worldHeight, 2 * camera->orthographicSize, 1e-4f);
}

// The canvas size is the target divided by the scale. Matching the height, 480 / 1920 = 0.25, so a
// target 270 wide becomes 1080 and one 480 wide becomes 1920. Halfway, the ratios are 4 for the
// width and 1 for the height, and the scale is their geometric mean, 2, which gives 200 x 50. A
// plain average of 2.5 would give 160 x 40.
const ScalerCase kScalers[] = {
    {"ConstantPixelOne", CanvasScaler::ScaleMode::ConstantPixelSize, {}, 0, 1, 320, 240, {320, 240}},
    {"ConstantPixelTwo", CanvasScaler::ScaleMode::ConstantPixelSize, {}, 0, 2, 320, 240, {160, 120}},
    {"ScaleMatchHeight", CanvasScaler::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 1, 1, 270, 480, {1080, 1920}},
    {"ScaleMatchHeightWider", CanvasScaler::ScaleMode::ScaleWithScreenSize, {1080, 1920}, 1, 1, 480, 480, {1920, 1920}},
    {"ScaleMatchWidth", CanvasScaler::ScaleMode::ScaleWithScreenSize, {800, 600}, 0, 1, 400, 400, {800, 800}},
    {"ScaleHalfway", CanvasScaler::ScaleMode::ScaleWithScreenSize, {100, 100}, 0.5f, 1, 400, 100, {200, 50}},
};
INSTANTIATE_TEST_SUITE_P(Ui, CanvasScaling, ::testing::ValuesIn(kScalers),
                         [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST_F(UiTest, CanvasRefitsWhenTheCameraRendersIntoAnotherTexture) {
    Canvas* canvas = MakeCanvas(200, 100);
    EXPECT_EQ(canvas->rectTransform().size(), (Vector2{200, 100}));
    // The canvas was fitted to 200 x 100, and the next update must measure the camera's present
    // target instead of keeping that size.
    camera->targetTexture = RenderTexture::Create({64, 128});
    canvas->UpdateCanvas();
    EXPECT_EQ(canvas->rectTransform().size(), (Vector2{64, 128}));
}

TEST_F(UiTest, VerticalLayoutStacksChildrenInsidePadding) {
    Canvas* canvas = MakeCanvas(400, 400);
    Entity* column = UIBuilder::CreateObject(canvas->GetEntity(), "column", UIRect::TopLeft({0, 0}, {200, 300}));
    // The first three padding values are left, right and top, as the checks below show: the inner
    // width is 200 - 10 - 20 = 170 and the first row starts 30 down.
    UIBuilder::AddVerticalLayout(*column, {10, 20, 30, 40}, 5);
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        // The rows start at 50 x 50, which matches none of the expected sizes, so a row that the
        // layout skipped would fail.
        Entity* row = UIBuilder::CreateObject(*column, "row", UIRect::At({}, {50, 50}));
        auto* le = row->AddComponent<LayoutElement>();
        le->preferredHeightValue = 20.0f + 10.0f * float(i);
        rows.push_back(&GetOrAddRect(*row));
    }
    canvas->UpdateCanvas();
    // Widths stretch to the inner width; rows run down from the top padding with 5 between them.
    float tops[3] = {30, 30 + 20 + 5, 30 + 20 + 5 + 30 + 5};
    // The rows are 20, 30 and 40 high, so their tops lie at 30, then 30 + 20 + 5 = 55, then 55 +
    // 30 + 5 = 90.
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(rows[size_t(i)]->size().x, 170);
        EXPECT_FLOAT_EQ(rows[size_t(i)]->size().y, 20.0f + 10.0f * float(i));
        // Top edge in the column's local units (its pivot is its top-left corner).
        float top = rows[size_t(i)]->GetTransform().LocalPosition().y + rows[size_t(i)]->rect().yMax();
        // Local y points up and the column's origin is its top edge, so distances down from it are
        // negative.
        EXPECT_FLOAT_EQ(top, -tops[i]) << i;
        float left = rows[size_t(i)]->GetTransform().LocalPosition().x + rows[size_t(i)]->rect().x;
        EXPECT_FLOAT_EQ(left, 10);
    }
}

TEST_F(UiTest, ContentSizeFitterSizesAHorizontalGroupToItsLabelPlusPadding) {
    Canvas* canvas = MakeCanvas(400, 400);
    Entity* plate = UIBuilder::CreateObject(canvas->GetEntity(), "plate", UIRect::At({}, {10, 40}));
    UIBuilder::AddHorizontalLayout(*plate, {12, 18, 0, 0});
    auto* fitter = plate->AddComponent<ContentSizeFitter>();
    // The fitter sets the plate's width from its content, and the group reports that content as
    // the label's preferred width plus 12 + 18 = 30 of padding.
    fitter->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    Label* name = UIBuilder::CreateLabel(*plate, "name", UIRect::At({}, {10, 40}), "Anna", Mono(20));
    canvas->UpdateCanvas();
    float advance = name->GetCharacterAdvance(U'A', 20, FontStyle::Normal);
    EXPECT_NEAR(name->preferredWidth(), 4 * advance, 0.01f);
    EXPECT_NEAR(GetOrAddRect(*plate).size().x, 4 * advance + 30, 0.01f);
    // The label was made 10 wide, so this shows that the group also hands the preferred width back
    // to its child.
    EXPECT_NEAR(name->rectTransform().size().x, 4 * advance, 0.01f);
    // Turning the fitter off leaves the size to the caller.
    fitter->SetEnabled(false);
    GetOrAddRect(*plate).SetSizeDelta({300, 40});
    canvas->UpdateCanvas();
    EXPECT_FLOAT_EQ(GetOrAddRect(*plate).size().x, 300);
}

} // namespace
} // namespace narravel::test
